// Builds the help file and its index from the readable help source:
//   build_help <source> <help file> <defaults file>
// writes the help file and replaces the helptext lines of the defaults file.

#include <cstdio>
#include <exception>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>

#include "help/help_source.h"

namespace {

std::string read_file(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + name);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void write_file(const std::string& name, const std::string& content) {
    std::ofstream out(name, std::ios::binary | std::ios::trunc);
    out << content;
    out.close();
    if (!out)
        throw std::runtime_error("cannot write " + name);
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: build_help <source> <help file> <defaults file>\n");
        return 2;
    }
    const std::string source = argv[1];
    try {
        const HelpFiles files = build_help_files(parse_help_source(read_file(source)));
        const std::string defaults = replace_help_index(read_file(argv[3]), files.index_lines);
        write_file(argv[2], files.help_file);
        write_file(argv[3], defaults);
        std::printf("build_help: %zu index entries, %zu bytes of help\n", files.index_lines.size(),
                    files.help_file.size());
    } catch (const HelpSourceError& error) {
        std::fprintf(stderr, "%s:%d: %s\n", source.c_str(), error.line(), error.what());
        return 1;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "build_help: %s\n", error.what());
        return 1;
    }
    return 0;
}
