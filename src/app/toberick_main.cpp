// The game's program: the window by default, or the headless runner for scripts and tests.
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "app/folders/game_files.h"
#include "app/folders/user_folders.h"
#include "app/hosts.h"
#include "app/number_option.h"
#include "app/room_modes.h"
#include "game/kept_game_file.h"
#include "game/kept_game_offer.h"
#include "game/run_game.h"
#include "platform/trace/trace_file.h"

namespace {

// Turns the command line into one CommandLine record and then takes one of three ways: a guest in
// a room, a headless run, or play in this build's own host. ParseCommandLine comes first and may
// end the program with a status of its own. The game files are located next, unless the host keeps
// its own, because the machine options have to be complete before a machine is made from them.
// Both the headless run and the host lead to RunProgram, which offers a kept game and then plays.
// The record lives in main until the end, so the later steps hold references into it.
constexpr const char* kVersion = "TOBERICK  Version 1.7";

// The text is one literal: no option name, default or range in it is derived from the parser, so a
// change in ParseCommandLine has to be repeated here by hand. It is also the format string, so a
// percent sign in it would have to be doubled.
void PrintUsage(std::FILE* out) {
  std::fprintf(
      out,
      "usage: toberick [--data DIR] [--fullscreen] [--new-game] [--trace FILE] [GAME ARGS...]\n"
      "       toberick --headless [--script FILE] [--start-time HH:MM:SS] [--date YYYY-MM-DD]\n"
      "                [--mouse none|iret|driver|buttons=N] [--no-palette] [--no-graphics]\n"
      "                [--keep-game DIR] [--new-game]\n"
      "                [--trace FILE] [--screenshots DIR] [--data DIR] [-- GAME ARGS...]\n"
      "                [--host-room URL]\n"
      "       toberick --headless --join-room LINK [--name NAME] [--bot PLAYER] [--trace FILE]\n"
      "       toberick --help | --version\n"
      "\n"
      "A board game for one to four players and the computer player Prince Toberick: spin a\n"
      "colour, move your marker to the nearest square of that colour, meet the hidden surprises,\n"
      "and be the first to reach King Toberick's castle in the middle of the board.\n"
      "\n"
      "OPTIONS\n"
      "  --data DIR         the folder of the data files (default: see DATA FILES)\n"
      "  --fullscreen       open the window full screen\n"
      "  --new-game         start a new game even when one was kept (see KEPT GAME)\n"
      "  --headless         run without a window, on a virtual clock, fed by a script\n"
      "  --script FILE      the script to play (see headless.md among the documents)\n"
      "  --start-time T     the time of day at start (default 10:00:00)\n"
      "  --date D           the date at start (default 1990-06-15)\n"
      "  --mouse M          no driver, an IRET vector, a driver (default) or one with N buttons\n"
      "  --no-palette       a display without palette registers\n"
      "  --no-graphics      a display without the 640 x 350 graphics mode\n"
      "  --trace FILE       write every trace line to FILE (in a window too: what the game\n"
      "                     shows and sounds, as it happens, for measuring tools)\n"
      "  --screenshots DIR  where the script's screenshots go (default: the current folder)\n"
      "  --host-room URL    headless: show the game to guests far away through the relay at\n"
      "                     URL (http://HOST:PORT/); prints the invitation as 'room: LINK'\n"
      "  --join-room LINK   headless: a guest in the room of the invitation LINK, showing the\n"
      "                     host's game; --name says who it is, --bot PLAYER plays that player\n"
      "  --keep-game DIR    headless: keep the game at every turn in DIR and offer one kept\n"
      "                     there at start, as the window does in the player's data folder\n"
      "\n"
      "GAME ARGS form the game's command line; QUIET among them starts with the sound off.\n"
      "\n"
      "DATA FILES\n"
      "  TOBERICK.DWG, TOBERICK.FON and TOBERICK.MSC are read, without --data, from the first\n"
      "  folder holding all three of: the one named by $TOBERICK_DATA, the installed\n"
      "  share/toberick, the folder beside the program (and its data/), the current folder.\n"
      "\n"
      "SCORES\n"
      "  The best scores are kept in TOBERICK.TOP in the data folder when it can be written (a\n"
      "  build folder, a portable copy); otherwise, as for an installed game, in\n"
      "  $XDG_DATA_HOME/toberick/TOBERICK.TOP (by default ~/.local/share/toberick/).\n"
      "\n"
      "KEPT GAME\n"
      "  The game in play is kept at the start of every turn in the player's data folder\n"
      "  ($XDG_DATA_HOME/toberick/kept-game). At the next start the window asks whether to go\n"
      "  on with it (Y or N, or a click): Y goes on at that turn, N starts anew. A won game and\n"
      "  a declined one are no longer kept; a kept game that cannot be used is set aside.\n"
      "\n"
      "KEYS\n"
      "  F1 in the window shows the keys and the rules in short. The manual, toberick(6),\n"
      "  describes how to play, every key, the settings file and the files the game uses.\n"
      "\n"
      "ENVIRONMENT\n"
      "  TOBERICK_DATA      the folder of the data files, when --data is not given\n"
      "  XDG_DATA_HOME      the base of the player's data folder (default ~/.local/share)\n");
}

// Returns the status so that callers can write "return UsageError(...)". In ParseCommandLine the 2
// becomes a filled optional, which makes main stop.
int UsageError(const std::string& message) {
  std::fprintf(stderr, "toberick: %s\ntry 'toberick --help'\n", message.c_str());
  return 2;
}

bool ParseNumber(std::string_view text, int low, int high, int& out) {
  // out is written only when a value comes back, so on failure the caller's variable keeps what it
  // held.
  const std::optional<int> value = tob::app::ParseNumberOption(text, low, high);
  if (value) out = *value;
  return value.has_value();
}

// Gives seconds since midnight, or nothing when the text is not in the fixed HH:MM:SS form.
std::optional<double> ParseTimeOfDay(std::string_view text) {
  int h = 0, m = 0, s = 0;
  // The length is tested first, which keeps the indexes and the substr calls below inside the
  // text. It also makes leading zeros compulsory: "9:05:00" has seven characters and is refused.
  if (text.size() != 8 || text[2] != ':' || text[5] != ':') return std::nullopt;
  if (!ParseNumber(text.substr(0, 2), 0, 23, h) || !ParseNumber(text.substr(3, 2), 0, 59, m) ||
      !ParseNumber(text.substr(6, 2), 0, 59, s)) {
    return std::nullopt;
  }
  // "10:30:15" gives 36000 + 1800 + 15 = 37815.
  return h * 3600.0 + m * 60.0 + s;
}

// Accepts only days that exist in the calendar. The fields are filled in a local Date, so a
// half-read one never reaches the caller.
std::optional<tob::Date> ParseDate(std::string_view text) {
  tob::Date d;
  if (text.size() != 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
  // The month has to pass its range check here because it indexes kDays below.
  if (!ParseNumber(text.substr(0, 4), 1980, 2099, d.year) ||
      !ParseNumber(text.substr(5, 2), 1, 12, d.month) ||
      !ParseNumber(text.substr(8, 2), 1, 31, d.day)) {
    return std::nullopt;
  }
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // Within 1980 to 2099 the only century year is 2000, which the 400 rule makes a leap year.
  const bool leap = (d.year % 4 == 0 && d.year % 100 != 0) || d.year % 400 == 0;
  const int days = kDays[d.month - 1] + (d.month == 2 && leap ? 1 : 0);
  // 2023-02-29 passes the 1 to 31 check above but fails here against 28; 2024-02-29 is compared
  // with 29 and accepted.
  if (d.day > days) return std::nullopt;
  return d;
}

// Changes options only when the text is understood. The first three words set the vector alone and
// leave mouse_buttons as it was, even if an earlier --mouse set a count.
bool ParseMouse(std::string_view text, tob::MachineOptions& options) {
  if (text == "none") {
    options.mouse_vector = tob::MouseVector::kNone;
  } else if (text == "iret") {
    options.mouse_vector = tob::MouseVector::kIret;
  } else if (text == "driver") {
    options.mouse_vector = tob::MouseVector::kDriver;
  } else if (text.starts_with("buttons=")) {
    // 8 is the length of "buttons=".
    std::string_view n = text.substr(8);
    int value = 0;
    // The driver's count is a 16-bit register: -1 is the FFFFh some drivers report.
    if (n == "-1" || n == "0xFFFF" || n == "0xffff" || n == "FFFF") {
      // These spellings are matched before the number parser because -1 lies below the range it is
      // given.
      value = 0xFFFF;
    } else if (!ParseNumber(n, 0, 65535, value)) {
      return false;
    }
    // A button count implies a driver, so buttons=N replaces a "none" or "iret" given earlier.
    options.mouse_vector = tob::MouseVector::kDriver;
    options.mouse_buttons = static_cast<uint16_t>(value);
  } else {
    return false;
  }
  return true;
}

// Where the game is kept at every turn, and whether one kept there is offered at start.
struct KeptGames {
  // Empty means that the game is neither kept nor offered. RunProgram hands out a pointer to the
  // content, so this must stay in place until the game has ended.
  std::optional<tob::game::KeptGameFile> file;
  // --new-game clears only this flag: the question at start is left out, but the new game is still
  // given the keeper.
  bool offer = true;
};

// The one way into the game for both the headless run and the window. ProgramExit becomes an
// ordinary status here; other exceptions go on to the caller.
int RunProgram(tob::Machine& machine, KeptGames& kept) {
  try {
    tob::game::RunOptions options;
    // Declared outside the if because options.resume points at it while RunGame runs.
    std::optional<tob::game::KeptGame> resume;
    if (kept.file) {
      options.keeper = &*kept.file;
      // The offer is made inside the try as well, so a ProgramExit thrown during it also ends as a
      // status.
      if (kept.offer) resume = tob::game::OfferKeptGameFrom(machine, *kept.file);
      if (resume) options.resume = &*resume;
    }
    return tob::game::RunGame(machine, options);
  } catch (const tob::ProgramExit& exit) {
    return exit.status;
  }
}

// What the command line asks for.
struct CommandLine {
  tob::headless::HeadlessRunOptions run;
  bool headless = false;
  bool fullscreen = false;
  // Tells a date the user asked for from the default one; the headless and guest modes are told
  // which it is.
  bool date_given = false;
  // Needed because the folder alone cannot show it: "--data ." leaves the same folder as no --data
  // at all.
  bool data_given = false;
  KeptGames kept;
  std::filesystem::path keep_folder;  // headless: keep and offer only when a folder is given
  std::string runner_option;          // the first option that only the headless runner understands
  // Empty strings stand for options not given: main picks the guest and host modes by testing
  // join_link and host_url.
  tob::app::RoomCommand room;
};

// Reads the options and the game's arguments into cl. Returns the status to end with at once
// (--help, --version, a usage error), or nothing when the game is to run.
std::optional<int> ParseCommandLine(int argc, char** argv, CommandLine& cl) {
  cl.run.machine.folder = ".";
  std::string command_line;
  // Joins the game's arguments with single spaces, so the borders between them are lost: "A B" and
  // "C" become "A B C".
  auto add_game_arg = [&command_line](std::string_view arg) {
    if (!command_line.empty()) command_line += ' ';
    command_line += arg;
  };

  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    // Takes the next argument as the option's value, whatever it looks like, and moves i past it
    // so that the loop does not read it again as an option. The views point into argv and so
    // outlast the parsing.
    auto value = [&](std::string_view& out) {
      if (i + 1 >= argc) return false;
      out = argv[++i];
      return true;
    };
    std::string_view v;
    if (arg == "--help" || arg == "-h") {
      // Help and version end the parsing on the spot, so a mistake further right on the line is
      // not reported, while one further left has already ended it.
      PrintUsage(stdout);
      return 0;
    } else if (arg == "--version") {
      std::printf("%s\n", kVersion);
      return 0;
    } else if (arg == "--headless") {
      cl.headless = true;
    } else if (arg == "--fullscreen") {
      cl.fullscreen = true;
    } else if (arg == "--new-game") {
      cl.kept.offer = false;
    } else if (arg == "--keep-game") {
      if (!value(v)) return UsageError("--keep-game needs a folder");
      cl.keep_folder = std::string(v);
      cl.runner_option = arg;
    } else if (arg == "--data") {
      if (!value(v)) return UsageError("--data needs a folder");
      cl.run.machine.folder = std::string(v);
      cl.data_given = true;
    } else if (arg == "--script") {
      if (!value(v)) return UsageError("--script needs a file");
      cl.run.script = std::string(v);
      cl.runner_option = arg;
    } else if (arg == "--start-time") {
      if (!value(v)) return UsageError("--start-time needs HH:MM:SS");
      const auto t = ParseTimeOfDay(v);
      if (!t) return UsageError("--start-time wants HH:MM:SS, not '" + std::string(v) + "'");
      cl.run.machine.start_time_of_day = *t;
      cl.runner_option = arg;
    } else if (arg == "--date") {
      if (!value(v)) return UsageError("--date needs YYYY-MM-DD");
      const auto d = ParseDate(v);
      if (!d)
        return UsageError("--date wants a real date as YYYY-MM-DD, not '" + std::string(v) + "'");
      cl.run.machine.start_date = *d;
      cl.date_given = true;
      cl.runner_option = arg;
    } else if (arg == "--mouse") {
      // A missing value and an unknown one share this message; the || keeps ParseMouse from
      // running on an empty v.
      if (!value(v) || !ParseMouse(v, cl.run.machine)) {
        return UsageError("--mouse wants none, iret, driver or buttons=N");
      }
      cl.runner_option = arg;
    } else if (arg == "--no-palette") {
      cl.run.machine.has_palette_registers = false;
      cl.runner_option = arg;
    } else if (arg == "--no-graphics") {
      cl.run.machine.has_graphics_mode = false;
      cl.runner_option = arg;
    } else if (arg == "--trace") {
      if (!value(v)) return UsageError("--trace needs a file");
      // runner_option is left alone here, since a trace can be written in a window too.
      cl.run.trace_file = std::string(v);
    } else if (arg == "--screenshots") {
      if (!value(v)) return UsageError("--screenshots needs a folder");
      cl.run.screenshot_dir = std::string(v);
      cl.runner_option = arg;
    } else if (arg == "--host-room" || arg == "--join-room" || arg == "--name" || arg == "--bot") {
      if (!value(v)) return UsageError(std::string(arg) + " needs a value");
      // The four options differ only in the string they fill, so a reference picks the target and
      // one assignment serves them all.
      std::string& field = arg == "--host-room"   ? cl.room.host_url
                           : arg == "--join-room" ? cl.room.join_link
                           : arg == "--name"      ? cl.room.name
                                                  : cl.room.bot;
      field = v;
      if (cl.runner_option.empty()) cl.runner_option = arg;
    } else if (arg == "--") {
      // Everything after "--" goes to the game, dashes included. This inner loop advances the
      // outer i to argc, which ends the parsing.
      for (++i; i < argc; ++i) add_game_arg(argv[i]);
    } else if (arg.starts_with("-") && arg.size() > 1) {
      // A game argument that looks like an option is almost always a mistyped option; one
      // meant for the game goes after "--".
      return UsageError("unknown option '" + std::string(arg) + "'");
    } else {
      // A lone "-" also arrives here, because the branch above asks for more than one character.
      add_game_arg(arg);
    }
  }
  cl.run.machine.command_line = command_line;
  // Tested after the loop so that --headless may stand anywhere on the line, even after the
  // options that need it.
  if (!cl.runner_option.empty() && !cl.headless) {
    return UsageError(cl.runner_option + " needs --headless");
  }
  return std::nullopt;
}

// The game in the host this build plays in (a window, a browser page), with the trace file
// when one is asked for.
int PlayInHost(CommandLine& cl) {
  tob::app::PlayerOptions player;
  player.fullscreen = cl.fullscreen;
  // The folder is looked up once now; the function below looks it up afresh, environment included,
  // whenever it is called.
  player.picture_folder = tob::folders::PicturesFolder(tob::folders::SystemEnvironment());
  player.find_picture_folder = [] {
    return tob::folders::PicturesFolder(tob::folders::SystemEnvironment());
  };
  tob::app::PlayerHost made = tob::app::CreatePlayerHost(player, cl.run.machine);
  // Without a host there is nothing to play in: both the reason and the hint are printed, and the
  // status is 1.
  if (!made.host) {
    std::fprintf(stderr, "toberick: %s\n", made.error.c_str());
    std::fprintf(stderr, "toberick: %s\n", made.hint.c_str());
    return 1;
  }
  // A line at a time, so that a tool watching the file sees each as it happens.
  tob::TraceFile trace_file(/*flush_each_line=*/true);
  if (!cl.run.trace_file.empty()) {
    std::string error;
    // A trace file that cannot be opened ends the program with 2 before the game starts, instead
    // of playing without the trace that was asked for.
    if (!trace_file.Open(cl.run.trace_file, error)) {
      std::fprintf(stderr, "%s\n", error.c_str());
      return 2;
    }
  }
  try {
    // The machine is built on a reference to the host. Being declared inside the try, it is
    // destroyed before made, also when an exception leaves the block.
    tob::Machine machine(*made.host, cl.run.machine);
    if (trace_file.is_open()) {
      // The sink holds a reference to trace_file, which is declared before the machine and
      // therefore outlives it. With no file open, no sink is set.
      machine.trace().SetSink([&trace_file](const std::string& line) { trace_file.Write(line); });
    }
    int status = RunProgram(machine, cl.kept);
    // Closed by hand rather than left to the destructor, because only the returned text tells of a
    // failure. Such a failure turns even a won or normally ended game into status 1.
    const std::string trace_failure = trace_file.Close();
    if (!trace_failure.empty()) {
      std::fprintf(stderr, "%s\n", trace_failure.c_str());
      status = 1;
    }
    if (status != 0 && !machine.exit_reason().empty())
      std::fprintf(stderr, "toberick: %s\n", machine.exit_reason().c_str());
    return status;
  } catch (const tob::MachineError& e) {
    // Handlers are tried in order, so the one that can print an error number stands before the
    // general one. Both fall through to the return of 1 below.
    std::fprintf(stderr, "toberick: error %d: %s\n", e.code(), e.what());
  } catch (const std::exception& e) {
    std::fprintf(stderr, "toberick: %s\n", e.what());
  }
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  CommandLine cl;
  if (const std::optional<int> status = ParseCommandLine(argc, argv, cl)) return *status;
  // A headless run always locates the files; other play skips this when the host keeps its own. It
  // can change the machine options, so it has to precede every use of cl.run below.
  if (cl.headless || !tob::app::PlayerHostKeepsItsFiles()) {
    const int status =
        tob::folders::LocateGameFiles(cl.run.machine, cl.data_given, argv[0], stderr);
    if (status != 0) return status;
  }
  // Tested before hosting, so with both room options given the program joins and --host-room has
  // no effect. A guest does not go through RunProgram, so --keep-game and --new-game do not matter
  // to it either.
  if (cl.headless && !cl.room.join_link.empty()) {
    if (!tob::app::BuildHasRooms()) return UsageError("this build has no rooms");
    return tob::app::JoinRoom(cl.room, cl.run, cl.date_given);
  }
  if (cl.headless) {
    if (!cl.room.host_url.empty()) {
      // HostRoom gives back an error text, or nothing on success. It receives cl.run by reference
      // and so has to be called before the run is started with it.
      if (const auto error = tob::app::HostRoom(cl.room, cl.run)) return UsageError(*error);
    }
    // Keeping is opt-in here: without --keep-game a scripted run gets neither a keeper nor a
    // question at start that its script would have to answer.
    if (!cl.keep_folder.empty()) cl.kept.file.emplace(cl.keep_folder);
    return tob::app::RunHeadlessMode(cl.run, cl.date_given,
                                     [&cl](tob::Machine& m) { return RunProgram(m, cl.kept); });
  }
  // An empty folder means that there is nowhere to keep games; play then goes on without keeping
  // or offering one.
  if (const std::filesystem::path folder = tob::app::PlayerKeptGameFolder(); !folder.empty())
    cl.kept.file.emplace(folder);
  return PlayInHost(cl);
}
