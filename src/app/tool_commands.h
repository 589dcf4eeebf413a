#pragma once
// The developer tool's sub-commands, one file each (tool_<name>.cpp). Each gets the arguments
// after its own name and returns the exit status.
namespace tob::tool {

int Mml(int argc, char** argv);       // toberick-tool mml STRING...
int Render(int argc, char** argv);    // toberick-tool render FILE --entries LIST -o OUT.png
int DwgCheck(int argc, char** argv);  // toberick-tool dwg-check FILE
int FonInfo(int argc, char** argv);   // toberick-tool fon-info FILE
int Text(int argc, char** argv);      // toberick-tool text --fon FILE --slot N ... TEXT -o OUT.png
int Walk(int argc, char** argv);      // toberick-tool walk (--dwg FILE | --grid FILE) --call ...

}  // namespace tob::tool
