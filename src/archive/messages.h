#pragma once
// The archive's message texts and captions, Shift-JIS.
#include <string>

namespace corvina::archive::msg {

const std::string& DamagedData();         // the volume's data file is missing or inconsistent
const std::string& DamagedDataCaption();
const std::string& Inconsistent2();       // the header volume contradicts itself
const std::string& Inconsistent1();       // a listed name has no record while building
const std::string& InternalErrorCaption();
// A source that should have the entry cannot read it: insert the CD of volume n (1, 2...).
std::string InsertCd(int volume);
const std::string& ApplicationName();
const std::string& NotInitialised();      // building without a base directory
const std::string& BadOutputName();       // building without a source folder
const std::string& BuildCaption();
const std::string& Measuring();
const std::string& CannotOpenCaption();
const std::string& CannotCreateCaption();
const std::string& WritingHeader();
const std::string& WritingRecords();
const std::string& WritingData();

}  // namespace corvina::archive::msg
