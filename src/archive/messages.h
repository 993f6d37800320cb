#pragma once
// The archive's message texts and captions, Shift-JIS.
#include <string>

#include "platform/text/listed_text.h"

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
// InsertCd's text with "%s" where the volume's number goes.
const std::string& InsertCdTemplate();

// Every text above that the user sees, ApplicationName aside: a name, not a text.
text::TextList AllTexts();

}  // namespace corvina::archive::msg
