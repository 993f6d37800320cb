/*
 * Splits the configured volume and folder lists into paths, opens one source per volume (falling
 * back to its folder when the volume will not open), and reads entries by asking the sources in
 * order. A missing medium brings a Retry/Cancel prompt. A process-wide state, counted up and down
 * by ArchiveOperation scopes, remembers which sources the user declined, so the rest of the
 * outermost operation skips them; LastReadDeclined reports whether the latest ReadEntry ended that
 * way.
 */
#include "archive/data_source.h"

#include <set>

#include "archive/folder_source.h"
#include "archive/messages.h"
#include "archive/volume_source.h"
#include "platform/os/files.h"
#include "platform/text/sjis.h"
#include "platform/ui/ports.h"

namespace corvina::archive {

// A lead byte takes the next byte with it, so a trail byte equal to a separator never splits; a
// lead byte at the very end counts as an ordinary byte. "A;;B" gives "A" and "B", since empty
// items are skipped.
std::vector<std::string> SplitList(std::string_view text, std::string_view separators) {
    std::vector<std::string> items;
    std::string current;
    for (size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (text::IsSjisLeadByte(c) && i + 1 < text.size()) {
            current.push_back(text[i]);
            current.push_back(text[++i]);
        } else if (separators.find(text[i]) != std::string_view::npos) {
            if (!current.empty()) items.push_back(std::move(current));
            // A moved-from string is left in an unspecified state, so it is cleared before it is
            // reused.
            current.clear();
        } else {
            current.push_back(text[i]);
        }
    }
    if (!current.empty()) items.push_back(std::move(current));
    return items;
}

std::vector<std::string> SplitPathList(std::string_view list, const std::string& baseDir, bool trailingSlash) {
    // Lists on this system are usually UTF-8, which must be split byte by byte (its
    // multibyte sequences would be misread as Shift-JIS pairs); Shift-JIS lists are split
    // character by character and converted.
    const bool utf8 = os::IsValidUtf8(list);
    std::vector<std::string> items;
    if (utf8) {
        // Allowing start == size takes the item after the last bar. "a|b" gives "a", then "b"; an
        // empty list gives no items.
        for (size_t start = 0; start <= list.size();) {
            size_t bar = list.find('|', start);
            if (bar == std::string_view::npos) bar = list.size();
            if (bar > start) items.emplace_back(list.substr(start, bar - start));
            start = bar + 1;
        }
    } else {
        for (auto& item : SplitList(list, "|")) items.push_back(text::SjisToUtf8(item));
    }
    for (auto& item : items) {
        for (char& c : item)
            if (c == '\\') c = '/';
        // Any item not starting with "/" is relative. With baseDir "/opt/x/", "vol/A.vd" becomes
        // "/opt/x/vol/A.vd".
        if (item.front() != '/') item = baseDir + item;
        if (trailingSlash && item.back() != '/') item.push_back('/');
    }
    return items;
}

size_t CDataSourceList::OpenSources(std::string_view volumeList, std::string_view folderList,
                                    std::string_view extensionList, const SourceSettings& settings) {
    const auto volumes = SplitPathList(volumeList, settings.baseDir, false);
    const auto folders = SplitPathList(folderList, settings.baseDir, true);
    // Folder items beyond the number of volumes are never used.
    for (size_t i = 0; i < volumes.size(); ++i) {
        const std::string folder = i < folders.size() ? folders[i] : std::string();
        auto volume = std::make_unique<CVolumeSource>(settings);
        if (volume->Open(volumes[i], folder, extensionList)) {
            m_sources.push_back(std::move(volume));
        } else {
            auto loose = std::make_unique<CFolderSource>();
            loose->Open(volumes[i], folder, extensionList);
            // The header's names let a missing folder prompt only for entries its volume lists.
            loose->SetVolumeNames(CVolumeSource::ListedNames(settings, volumes[i]));
            m_sources.push_back(std::move(loose));
        }
    }
    return m_sources.size();
}

namespace {

// Shared by every list. depth counts the live ArchiveOperation scopes.
struct OperationState {
    int depth = 0;
    std::set<const CDataSource*> declined;  // sources whose prompt was cancelled
    bool lastReadDeclined = false;
};

OperationState& Operation() {
    static OperationState state;
    return state;
}

}  // namespace

ArchiveOperation::ArchiveOperation() { ++Operation().depth; }

ArchiveOperation::~ArchiveOperation() {
    // Only the outermost scope's end forgets the declined sources, so nested scopes share them.
    if (--Operation().depth == 0) Operation().declined.clear();
}

bool LastReadDeclined() { return Operation().lastReadDeclined; }

const uint8_t* CDataSourceList::ReadEntry(std::string_view name, uint32_t* size) {
    OperationState& operation = Operation();
    // Reset on each call, so the flag describes this read alone.
    operation.lastReadDeclined = false;
    for (size_t i = 0; i < m_sources.size(); ++i) {
        CDataSource* source = m_sources[i].get();
        for (;;) {
            const uint8_t* data = nullptr;
            uint32_t length = 0;
            ReadResult r = source->Read(name, &data, &length);
            if (r == ReadResult::Ok) {
                if (size != nullptr) *size = length;
                return data;
            }
            if (r != ReadResult::MediumMissing) break;  // not here, or damaged: a later source may have it
            // Already declined in this operation: no new prompt, and the later sources are not
            // tried.
            if (operation.declined.count(source) != 0) {
                operation.lastReadDeclined = true;
                return nullptr;
            }
            // Sources are numbered from 1 in the prompt, so i = 0 asks for disk 1.
            ui::MsgAnswer answer = ui::MessageBox(msg::InsertCd(static_cast<int>(i) + 1), text::CoreText(msg::ApplicationName()),
                                                  ui::MsgButtons::RetryCancel, ui::MsgIcon::Information);
            if (answer != ui::MsgAnswer::Retry) {
                // At depth 0 the refusal is not remembered, so the next read asks again.
                if (operation.depth > 0) operation.declined.insert(source);
                operation.lastReadDeclined = true;
                return nullptr;
            }
        }
    }
    // Every source answered NotHere or Damaged.
    return nullptr;
}

void CDataSourceList::CloseSources() {
    for (auto& source : m_sources) source->Close();
    m_sources.clear();
}

}  // namespace corvina::archive
