#include <gtest/gtest.h>

#include "ui/application.h"
#include "ui/exception.h"
#include "ui/form.h"
#include "ui/null/null_backend.h"

namespace {

struct ErrorTextCase {
    std::wstring message;
    std::wstring shown;
};

class ErrorBoxTextTest : public testing::TestWithParam<ErrorTextCase> {};

TEST_P(ErrorBoxTextTest, AppendsFullStopOnlyAfterCharactersAboveIt) {
    EXPECT_EQ(ui::ErrorBoxText(GetParam().message), GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(
    Messages, ErrorBoxTextTest,
    testing::Values(ErrorTextCase{L"Accès refusé", L"Accès refusé."},
                    ErrorTextCase{L"Déjà fini.", L"Déjà fini."},            // '.' is 46 itself
                    ErrorTextCase{L"Fichier \"C:\\a.png\"", L"Fichier \"C:\\a.png\""},  // '"' is 34
                    ErrorTextCase{L"chemin C:\\", L"chemin C:\\."},          // '\' is 92
                    ErrorTextCase{L"erreur -", L"erreur -"},                 // '-' is 45
                    ErrorTextCase{L"code 7", L"code 7."},                    // '7' is 55
                    ErrorTextCase{L"fin !", L"fin !"},                       // '!' is 33
                    ErrorTextCase{L"", L""}));

TEST(ErrorBoxText, QuoteIsBelowFullStop) {
    // The full path in double quotes ends the message: no full stop may follow a '"'.
    EXPECT_EQ(ui::ErrorBoxText(L"x \"y\""), L"x \"y\"");
}

struct TitleCase {
    std::wstring path;
    std::wstring title;
};

class TitleTest : public testing::TestWithParam<TitleCase> {};

TEST_P(TitleTest, IsTheFileNameWithoutExtension) {
    EXPECT_EQ(ui::FileNameWithoutExtension(GetParam().path), GetParam().title);
}

INSTANTIATE_TEST_SUITE_P(Paths, TitleTest,
                         testing::Values(TitleCase{L"C:\\Program Files\\Orbalise\\Orbalise.exe", L"Orbalise"},
                                         TitleCase{L"Z:\\tmp\\my.tool.exe", L"my.tool"},
                                         TitleCase{L"\\\\server\\share\\Orbalise", L"Orbalise"},
                                         TitleCase{L"C:\\dir.v2\\prog", L"prog"},
                                         TitleCase{L"C:Orbalise.EXE", L"Orbalise"},
                                         TitleCase{L"/opt/.hidden", L".hidden"}));

class Raising : public ui::Form {};

TEST(HandleException, ShowsTheMessageAndLetsTheProgramGoOn) {
    ui::null::Reset();
    ui::Application app;
    app.CreateForm<Raising>();
    try {
        throw ui::Exception(L"Impossible de créer le fichier \"C:\\x\\Capture1.png\". Accès refusé");
    } catch (...) {
        app.HandleException();
    }
    try {
        throw ui::Exception(L"deuxième");
    } catch (...) {
        app.HandleException();
    }
    EXPECT_EQ(ui::null::TheScript().errorBoxes,
              (std::vector<std::wstring>{L"Impossible de créer le fichier \"C:\\x\\Capture1.png\". Accès refusé.",
                                         L"deuxième."}));
}

}  // namespace
