#include "shell/command_line.h"

CommandLine parse_command_line(std::span<const std::string_view> arguments) {
    for (const std::string_view argument : arguments) {
        if (argument == "--help" || argument == "-h")
            return {CommandAction::help, {}};
        if (argument == "--version" || argument == "-V")
            return {CommandAction::version, {}};
        return {CommandAction::bad_usage, std::string(argument)};
    }
    return {};
}

std::string usage_text() {
    return "Usage: zarnik [--help | --version]\n"
           "\n"
           "A keyboard-driven training planner for distance runners, full-screen in a terminal of\n"
           "at least 80 x 25.\n"
           "\n"
           "Files:\n"
           "  zarnik.scr, zarnik.def, zarnik.hlp   forms, defaults and help texts, read from the\n"
           "                                       current folder, or else from the installed\n"
           "                                       share/zarnik folder\n"
           "  <name>.set                           the runner's details, written at Quit and read\n"
           "                                       back when the last name is entered, in the\n"
           "                                       current folder\n"
           "  <name>.dba                           the runner's diary, in the current folder\n"
           "\n"
           "Keys:\n"
           "  arrows, Enter, a highlighted letter  choose from the menus\n"
           "  Esc                                  close a menu or a window\n"
           "  F1                                   help on what is on the screen\n"
           "  Esc then a digit, or Alt-digit       F1 to F10 where the terminal takes them\n"
           "  Quit on the menu bar                 save the runner's details and end\n"
           "\n"
           "Exit status:\n"
           "  0            after Quit, --help or --version\n"
           "  2            a command line that is not understood\n"
           "  3            a terminal that cannot serve: none, an unknown or \"dumb\" type, or\n"
           "               smaller than 80 x 25 and left with Ctrl-C or Esc twice\n"
           "  129, 143     ended by SIGHUP or SIGTERM, after saving the runner's details\n"
           "  other        the low 8 bits of the error number printed on standard error\n"
           "\n"
           "See zarnik(1) for more.\n";
}

std::string version_text() {
    return std::string("zarnik ") + ZARNIK_VERSION;
}
