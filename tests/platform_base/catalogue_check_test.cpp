// The check that stands between a catalogue file and Qt's translator, over the catalogues
// the build makes: each sound one passes, and every damage of the table is caught.
#include "platform/ui/catalogue_check.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "support/catalogue_damage.h"

namespace corvina::ui {
namespace {

std::vector<uint8_t> ReadCatalogue(const std::string& name) {
    std::ifstream in(std::string(CORVINA_CATALOGUE_DIR) + "/" + name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string Fault(const std::vector<uint8_t>& bytes) { return CatalogueFault(bytes.data(), bytes.size()); }

TEST(CatalogueCheck, PassesTheBuiltCataloguesAndCatchesEveryDamageOfTheTable) {
    for (const char* name : {"corvina_en.qm", "corvina_core_en.qm", "snapview_en.qm"}) {
        SCOPED_TRACE(name);
        const std::vector<uint8_t> qm = ReadCatalogue(name);
        ASSERT_GT(qm.size(), 100u);
        EXPECT_EQ(Fault(qm), "");
        int caught = 0;
        for (const auto& damaged : testing::DamagedCatalogues(qm)) {
            SCOPED_TRACE(damaged.what);
            EXPECT_EQ(Fault(damaged.bytes).empty(), damaged.textOnly);
            caught += !damaged.textOnly;
        }
        EXPECT_GT(caught, 30);
        // Cut anywhere at all.
        for (size_t cut = 0; cut < qm.size(); ++cut) {
            if (!Fault({qm.begin(), qm.begin() + static_cast<long>(cut)}).empty()) continue;
            ADD_FAILURE() << "cut at " << cut << " passed";
            break;
        }
    }
}

// What the check cannot see: a translation's text is any text. A changed letter is another
// English, not damage, and Qt reads it safely. (The table above counts its own such cases
// the same way.)
TEST(CatalogueCheck, ATranslationsTextIsNotItsStructure) {
    std::vector<uint8_t> qm = ReadCatalogue("snapview_en.qm");
    for (const auto& block : testing::CatalogueBlocks(qm)) {
        if (block.tag != 0x69) continue;
        ASSERT_EQ(qm[block.data], 3);  // the first message's translation, UTF-16
        qm[block.data + 6] ^= 0x01;
    }
    EXPECT_EQ(Fault(qm), "");
    EXPECT_EQ(CatalogueFault(nullptr, 0), "not a catalogue (no signature)");
}

}  // namespace
}  // namespace corvina::ui
