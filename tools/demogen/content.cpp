/*
 * Adds each generated model to a Content: the model is written as an X file into disk1 under its
 * archive path, its colour lines become a Shift-JIS text beside it, and the model is kept in
 * Content::models.
 */
#include "content.h"

#include "platform/text/sjis.h"

namespace corvina::demogen {

Bytes SjisText(const std::string& utf8Lines) {
    std::string s = text::Utf8ToSjis(utf8Lines);
    return Bytes(s.begin(), s.end());
}

void AddModel(Content& c, PartModel model) {
    std::string x = WriteXFile(model.model);
    c.disk1[model.path] = Bytes(x.begin(), x.end());
    // The colour-object file is the model's name with its last character replaced by "txt".
    std::string lines;
    for (const auto& l : model.colours) lines += l.frame + "|" + l.general + (l.extra.empty() ? "" : "|" + l.extra) + "\r\n";
    c.disk1[model.path.substr(0, model.path.size() - 1) + "txt"] = SjisText(lines);
    c.models.push_back(std::move(model));
}

void ReplaceModel(Content& c, PartModel model) {
    // Dropping any earlier model of the same path first keeps models from listing it twice;
    // AddModel then overwrites both disk1 entries.
    std::erase_if(c.models, [&](const PartModel& m) { return m.path == model.path; });
    AddModel(c, std::move(model));
}

}  // namespace corvina::demogen
