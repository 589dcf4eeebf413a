// toberick-tool: the developer's tool for the game's data files and rules.
#include <cstdio>
#include <cstring>
#include <string_view>

#include "app/tool_commands.h"

namespace {

struct Command {
  const char* name;
  // Gets the arguments after the command's name, so its argv[0] is the first real argument and not
  // a program name.
  int (*run)(int, char**);
  const char* usage;
};

// One row both makes a command callable and lists it in the usage text, so the two cannot drift
// apart.
constexpr Command kCommands[] = {
    {"mml", tob::tool::Mml, "mml STRING...            what the speaker makes of music strings"},
    {"render", tob::tool::Render, "render FILE --entries LIST -o OUT.png   plot drawing entries"},
    {"dwg-check", tob::tool::DwgCheck,
     "dwg-check FILE           read a drawing file as the game does"},
    {"fon-info", tob::tool::FonInfo, "fon-info FILE            list the fonts of a font file"},
    {"text", tob::tool::Text,
     "text --fon FILE --slot N --colour C --at X,Y [--direction D] TEXT -o OUT.png"},
    {"walk", tob::tool::Walk,
     "walk (--dwg FILE | --grid FILE) --call D,COLOUR,FROMX,FROMY,TOX,TOY ...   the closest-square "
     "walk"},
};

int Usage(std::FILE* out) {
  std::fprintf(out, "usage: toberick-tool COMMAND [ARGS]\n\ncommands:\n");
  for (const Command& c : kCommands) std::fprintf(out, "  %s\n", c.usage);
  // Help that was asked for goes to stdout and counts as success; after a mistake it goes to
  // stderr with status 2.
  return out == stdout ? 0 : 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return Usage(stderr);
  std::string_view name = argv[1];
  if (name == "--help" || name == "-h" || name == "help") return Usage(stdout);
  for (const Command& c : kCommands) {
    // For "toberick-tool fon-info A" argc is 3, so the command gets a count of 1 and an argv that
    // starts at A.
    if (name == c.name) return c.run(argc - 2, argv + 2);
  }
  std::fprintf(stderr, "toberick-tool: unknown command '%s'\n\n", argv[1]);
  return Usage(stderr);
}
