#pragma once
// corvina-inspect: each subcommand is a function taking the arguments after its name.
// Exit codes: 0 done, 1 the input was refused or the output could not be written, 2 usage.

namespace corvina::inspect {

int InspectJpeg(int argc, char** argv);
int InspectBmp(int argc, char** argv);

}  // namespace corvina::inspect

int InspectModel(int argc, char** argv);
