// A path fitted to a width: whole when it fits, else shortened in the middle keeping where it starts and
// what it ends in. Widths here count UTF-16 units, so that each expected text can be checked by hand.
#include "path_static.h"

#include <gtest/gtest.h>

namespace {

int Units(const std::wstring& text)
{
    return static_cast<int>(text.size());
}

TEST(FitPathText, KeepsTheRootAndTheLastNameAndCutsTheFoldersBetween)
{
    struct Case
    {
        const char* name;
        const wchar_t* path;
        int width;
        const wchar_t* shown;
    };
    const Case cases[] = {
        {"fits whole", L"C:\\Users\\me", 11, L"C:\\Users\\me"},
        {"folders give way from their end", L"C:\\Users\\me\\Documents\\Recovered\\Sizes", 25,
         L"C:\\Users\\me\\Docu...\\Sizes"},
        {"a server's share is the root", L"\\\\server\\share\\a\\b\\c\\Last", 24,
         L"\\\\server\\share\\a...\\Last"},
        {"forward slashes and a trailing one", L"C:/data/old machine/backup/", 20, L"C:/data/o.../backup/"},
        {"a last name wider than the box is cut at its end", L"C:\\Recovered\\A very long folder name indeed",
         20, L"C:\\...\\A very lon..."},
        {"a name without folders", L"Quarterly report for the board.docx", 15, L"Quarterly re..."},
        {"a surrogate pair is never split", L"C:\\\U0001F600\U0001F600\U0001F600", 7, L"C:\\..."},
        {"not even the root has room", L"\\\\server\\share\\x", 5, L"\\\\..."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::wstring shown = FitPathText(c.path, c.width, Units);
        EXPECT_EQ(shown, c.shown);
        EXPECT_LE(Units(shown), c.width);
    }
}

} // namespace
