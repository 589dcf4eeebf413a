#pragma once
// The setup a room's tests play at the host: Ann and Bob with the prince, no sound, and no to
// "Play again" once somebody has won.
namespace tob::room::testing {

inline constexpr const char* kAnnBobAndPrinceScript =
    "wait-row 24 \"Do you want the sound on\" 20\ntype n\n"
    "wait-row 24 \"Do want to play\"\nkey enter\n"
    "wait-row 24 \"surprise locations\"\nkey enter\n"
    "wait-row 24 \"Player's name:\"\ntype Ann\nkey enter\n"
    "wait-row 24 \"Press the <KEY> for the color\"\ntype g\n"
    "wait-row 25 \"Press the <KEY> for the corner\"\ntype 1\n"
    "wait-row 24 \"Player's name:\"\ntype Bob\nkey enter\n"
    "wait-row 24 \"Press the <KEY> for the color\"\ntype p\n"
    "wait-row 25 \"Press the <KEY> for the corner\"\ntype 3\n"
    "wait-row 24 \"Player's name:\"\nkey enter\n"
    "wait-row 24 \"May Prince Toberick play too\"\nkey enter\n"
    "wait-row 25 \"Play again (Y/n)?\" 5000\ntype n\n"
    "wait-row 5 \"Thanks for playing\" 20\n";

}  // namespace tob::room::testing
