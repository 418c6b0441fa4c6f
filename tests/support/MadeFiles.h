// Fixture files that an outside program (ImageMagick, sox) makes from a
// fixed command line. Each distinct command line runs once into the build
// folder's test data; every later request, from this test process or
// another one, copies the file made then, so a test asks for the same
// bytes without starting the program again.
#pragma once

#include <string>

namespace twltest {

// Runs `command` with every "%O" replaced by a file of the store (its name
// ends as `path` does, so a program that picks its format from the
// extension writes the same file), unless that command line made one
// before; then copies the file to `path`. Returns 0, or -1 when the command
// failed or the copy did; what the command wrote to stdout and stderr in
// `output`. A failed command stores nothing.
int MakeOnce(const std::string& command, const std::string& path, std::string* output = nullptr);

// The stored file itself, made as MakeOnce makes it, named `name` after the
// store's key: for a file that is read and never changed (the source of
// other recipes, whose command lines then stay the same too). Empty when
// the command failed.
std::string MadeFile(const std::string& command, const std::string& name, std::string* output = nullptr);

}  // namespace twltest
