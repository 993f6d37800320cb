#include "english.h"

#include <algorithm>
#include <map>
#include <set>
#include <string_view>

#include "platform/text/sjis.h"

namespace corvina::demogen {

namespace {

// Every Japanese piece of a label the generator writes. Kept short: the collection strip
// gives each line of an entry the width of a thumbnail, and the parts tree is narrow (the
// limbs' sides are "L" and "R" for it).
const std::map<std::string_view, std::string_view> kEnglish = {
    // the parts tree
    {"胴体・服", "Body & clothes"}, {"首", "Neck"}, {"頭", "Head"}, {"髪型", "Hairstyle"},
    {"アクセサリ", "Accessories"}, {"左上腕", "L upper arm"}, {"左前腕", "L forearm"},
    {"左手", "L hand"}, {"右上腕", "R upper arm"}, {"右前腕", "R forearm"},
    {"右手", "R hand"}, {"左太もも", "L thigh"}, {"左すね", "L shin"}, {"左足", "L foot"},
    {"右太もも", "R thigh"}, {"右すね", "R shin"}, {"右足", "R foot"},
    {"太陽光", "Sunlight"}, {"点光源１", "Point light 1"}, {"点光源２", "Point light 2"},
    {"点光源３", "Point light 3"}, {"小道具", "Props"},
    // characters and base poses
    {"標準体型", "Standard"}, {"ちびキャラ", "Chibi"}, {"16パーツ", "16 parts"}, {"歩く", "Walking"},
    {"走る", "Running"}, {"椅子に座る", "Sitting"}, {"手を振る", "Waving"}, {"腰に手", "Hands on hips"},
    // trunks
    {"Tシャツ", "T-shirt"}, {"ワンピース", "Dress"}, {"ジャケット", "Jacket"}, {"前かがみ", "Leaning"},
    {"椅子に腰掛ける", "Seated"},
    // neck, head, hair, accessories
    {"まっすぐ", "Straight"}, {"首をかしげる", "Tilted"}, {"うつむく", "Looking down"},
    {"見上げる", "Looking up"}, {"標準", "Standard"}, {"丸顔", "Round face"}, {"大きな目", "Big eyes"},
    {"シャープ", "Sharp"}, {"ショート", "Short"}, {"ボブ", "Bob"}, {"ロング", "Long"},
    {"ポニーテール", "Ponytail"}, {"麦わら帽子", "Straw hat"}, {"眼鏡", "Glasses"},
    // arms
    {"下ろす", "Lowered"}, {"横に上げる", "Raised sideways"}, {"前に上げる", "Raised forwards"},
    {"真上に上げる", "Raised overhead"}, {"後ろに引く", "Drawn back"}, {"前に振る", "Swung forwards"},
    {"肘を張る", "Elbow out"}, {"(腰に手)", "(hand on hip)"}, {"肘を曲げる", "Elbow bent"},
    {"開いた手", "Open hand"}, {"握り拳", "Fist"}, {"指差し", "Pointing"},
    // legs
    {"前に踏み出す", "Stepping forwards"}, {"座る", "Sitting"}, {"横に開く", "Spread sideways"},
    {"膝を上げる", "Knee raised"}, {"膝を曲げる", "Knee bent"}, {"膝をつく", "Kneeling"},
    // props
    {"ボール", "Ball"}, {"椅子", "Chair"}, {"台", "Stand"},
    // materials, and the parts of the models they colour
    {"肌", "Skin"}, {"服", "Clothes"}, {"ズボン", "Shorts"}, {"靴", "Shoes"}, {"髪", "Hair"},
    {"口", "Mouth"}, {"左目", "Left eye"}, {"右目", "Right eye"}, {"眉", "Eyebrows"},
    {"帽子", "Hat"}, {"リボン", "Ribbon"}, {"帽子のリボン", "Hat ribbon"}, {"フレーム", "Frame"},
    {"胴体", "Torso"}, {"上着", "Top"}, {"上腕", "Upper arm"}, {"前腕", "Forearm"}, {"手", "Hand"},
    {"太もも", "Thigh"}, {"すね", "Shin"}, {"足首", "Ankle"}, {"袖", "Sleeve"},
    {"ボールの線", "Ball stripe"}, {"線", "Stripe"}, {"クッション", "Cushion"}, {"座面", "Seat"},
    {"光源マーカー", "Light marker"}, {"点光源", "Point light"},
};

bool EndsWith(std::string_view s, std::string_view end) {
    return s.size() >= end.size() && s.substr(s.size() - end.size()) == end;
}

std::vector<std::string> Split(std::string_view s, char separator) {
    std::vector<std::string> out;
    size_t start = 0;
    for (size_t i = 0; i <= s.size(); ++i)
        if (i == s.size() || s[i] == separator) {
            out.emplace_back(s.substr(start, i - start));
            start = i + 1;
        }
    return out;
}

// The columns of each line of a definition or list file, comments and empty lines left out.
std::vector<std::vector<std::string>> Lines(const Bytes& bytes) {
    const std::string utf8 = text::SjisToUtf8(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    std::vector<std::vector<std::string>> out;
    for (std::string line : Split(utf8, '\n')) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line.starts_with("//")) continue;
        std::vector<std::string> columns;
        for (std::string& column : Split(line, '|'))
            if (!column.empty()) columns.push_back(std::move(column));
        out.push_back(std::move(columns));
    }
    return out;
}

// Kana, kanji and full-width forms start at U+3000: three-byte sequences led by 0xE3 or
// above. Digits and signs such as "°" read the same in English.
bool HasJapanese(std::string_view s) {
    for (char ch : s)
        if (static_cast<unsigned char>(ch) >= 0xE3) return true;
    return false;
}

}  // namespace

std::vector<std::string> AddEnglishNames(Content& c) {
    std::set<std::string> labels;
    auto take = [&](const Bytes& bytes, std::initializer_list<size_t> columns) {
        for (const std::vector<std::string>& line : Lines(bytes))
            for (size_t column : columns)
                if (column < line.size()) labels.insert(line[column]);
    };
    for (const auto& [name, bytes] : c.disk1) {
        if (EndsWith(name, ".tre")) take(bytes, {1});
        else if (EndsWith(name, ".txt")) take(bytes, {1, 2});  // colour objects
    }
    for (const auto& [name, bytes] : c.disk2) {
        if (name == "light.txt" || name == "option.txt") take(bytes, {1});
        else if (EndsWith(name, "plist.txt")) take(bytes, {2});
    }

    std::map<std::string, std::string> pieces;
    std::vector<std::string> missing;
    for (const std::string& label : labels)
        for (const std::string& piece : Split(label, '\\')) {
            if (!HasJapanese(piece)) continue;
            if (auto it = kEnglish.find(piece); it != kEnglish.end())
                pieces[piece] = std::string(it->second);
            else if (std::find(missing.begin(), missing.end(), piece) == missing.end())
                missing.push_back(piece);
        }
    if (!missing.empty()) return missing;

    std::string catalogue =
        "# English names of the demo content: each piece of a label between backslashes,\n"
        "# Japanese <TAB> English, UTF-8. Written by corvina-demogen.\n";
    for (const auto& [japanese, english] : pieces) catalogue += japanese + "\t" + english + "\n";
    c.disk2[kEnglishNamesEntry] = Bytes(catalogue.begin(), catalogue.end());
    return {};
}

}  // namespace corvina::demogen
