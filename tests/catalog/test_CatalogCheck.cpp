// Where start-up stops at a price list, the error report's second line says
// what the check says: the file, the line and what is wrong, while the first
// line stays the system's text.
#include "catalog/Catalog.h"
#include "catalog/Errors.h"

#include "TestFiles.h"

#include <gtest/gtest.h>

namespace {

struct StopCase {
    const char* what;
    std::string prices;
    std::string message;
    std::string where; // behind the path
};

TEST(CatalogCheck, TheErrorAtStartUpSaysWhereInThePriceListAndWhatIsWrong)
{
    const StopCase cases[] = {
        {"an empty line", "Acme,10\r\nBay,12\r\n\r\nLate,1\r\n", "List index out of bounds (0)",
         ", line 3: an empty line; every offer line needs a vendor (delete the line)"},
        {"a vendor without a price", "Acme,10\nHamfest\n", "List index out of bounds (0)",
         ", line 2: \"Hamfest\" has no price; every offer needs one (write it behind the vendor, as in Acme,100)"},
        {"a price that is no number", "Acme,10\nBay,$10\n", "'$10' is not a valid floating point value",
         ", line 2: \"$10\" is not a number; write a price as digits with \".\" before the cents, as in 10 or "
         "1250.00 (no currency sign)"},
    };
    for (const StopCase& c : cases) {
        SCOPED_TRACE(c.what);
        const testsupport::TempDir dir;
        testsupport::MakeFolder(dir / "Prices");
        testsupport::Put(dir / "List.Tek", "Page,A\r\nTab,7A26\r\nTab,7A18\r\n");
        testsupport::Put(dir / "Prices/7A26.txt", c.prices);
        catalog::Catalog model;
        model.Load(dir / "List.Tek");
        ASSERT_TRUE(model.loadError);
        EXPECT_EQ(model.ModuleCount(), 1); // start-up still stops there
        try {
            std::rethrow_exception(model.loadError);
        } catch (const catalog::Exception& error) {
            EXPECT_EQ(error.Message(), c.message);
            EXPECT_EQ(error.File(), dir / "Prices/7A26.txt");
            EXPECT_EQ(catalog::SecondLine(error), dir / "Prices/7A26.txt" + c.where);
        }
    }
}

TEST(CatalogCheck, AnErrorWithoutALineHasTheFileAloneAsItsSecondLine)
{
    catalog::EJPEG error(53);
    EXPECT_EQ(catalog::SecondLine(error), "");
    error.SetFile("Pictures/7A26.jpg");
    EXPECT_EQ(catalog::SecondLine(error), "Pictures/7A26.jpg");
}

} // namespace
