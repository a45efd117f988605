#include <gtest/gtest.h>

#include <initializer_list>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "ui/application.h"
#include "ui/exception.h"
#include "ui/form.h"
#include "app/program.h"
#include "ui/null/null_platform.h"
#include "version.h"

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

struct ErrorInFlight {
    const char* name;
    std::function<void()> raise;
    std::wstring message;
};

std::ostream& operator<<(std::ostream& out, const ErrorInFlight& c) { return out << c.name; }

class CurrentErrorMessageTest : public testing::TestWithParam<ErrorInFlight> {};

TEST_P(CurrentErrorMessageTest, SaysWhatWentWrongInReadableText) {
    try {
        GetParam().raise();
        FAIL() << "nothing was raised";
    } catch (...) {
        EXPECT_EQ(ui::CurrentErrorMessage(), GetParam().message);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Errors, CurrentErrorMessageTest,
    testing::Values(ErrorInFlight{"Program", [] { throw ui::Exception(L"Accès refusé"); }, L"Accès refusé"},
                    ErrorInFlight{"NoMemory", [] { throw std::bad_alloc(); }, L"Mémoire insuffisante"},
                    // Library messages are UTF-8, not one character per byte.
                    ErrorInFlight{"Utf8", [] { throw std::runtime_error("d\xC3\xA9j\xC3\xA0 \xE2\x80\x99"); }, L"déjà \u2019"},
                    ErrorInFlight{"NotUtf8", [] { throw std::runtime_error("caf\xE9!"); }, L"caf\uFFFD!"},
                    ErrorInFlight{"Unknown", [] { throw 42; }, L"Erreur inconnue"}),
    [](const testing::TestParamInfo<ErrorInFlight>& info) { return std::string(info.param.name); });

// A command line as main receives it.
char** Arguments(std::initializer_list<const char*> words) {
    static std::vector<std::string> kept;
    static std::vector<char*> pointers;
    kept.assign(words.begin(), words.end());
    pointers.clear();
    for (std::string& word : kept) pointers.push_back(word.data());
    pointers.push_back(nullptr);
    return pointers.data();
}

// A run of the program from its command line, on a fresh script that it leaves fresh:
// what a run scripts (a start that fails) must not reach the tests after it.
class ProgramRun : public testing::Test {
protected:
    void SetUp() override { ui::null::Reset(); }
    void TearDown() override { ui::null::Reset(); }
};
using StartUp = ProgramRun;
using SnapshotRequestFromAnotherStart = ProgramRun;
using VersionRequest = ProgramRun;

// Start-up: whatever fails before the message loop is told, and the exit code says so.
TEST_F(StartUp, ANormalRunEndsWithSuccess) {
    EXPECT_EQ(RunProgram(1, Arguments({"orbalise"})), 0);
    EXPECT_TRUE(ui::null::TheScript().errorBoxes.empty());
    EXPECT_TRUE(ui::null::TheScript().fatalMessages.empty());
}

TEST_F(StartUp, NoUserInterfaceIsToldInAPlainBox) {
    ui::null::TheScript().startFails = true;
    EXPECT_NE(RunProgram(1, Arguments({"orbalise"})), 0);
    EXPECT_EQ(ui::null::TheScript().fatalMessages,
              std::vector<std::wstring>{L"Impossible de se connecter à l\u2019écran."});
}

TEST_F(StartUp, AMainWindowThatCannotBeMadeIsToldInTheErrorBox) {
    ui::null::TheScript().windowsFail = true;
    EXPECT_NE(RunProgram(1, Arguments({"orbalise"})), 0);
    EXPECT_EQ(ui::null::TheScript().errorBoxes,
              std::vector<std::wstring>{L"Impossible de créer la fenêtre : pas d\u2019écran."});
}

// Another start with --snapshot only presses the running program's shortcut, and
// says why when it could not; it shows no window of its own.
TEST_F(SnapshotRequestFromAnotherStart, PressesTheRunningProgramsShortcut) {
    EXPECT_EQ(RunProgram(2, Arguments({"orbalise", "--snapshot"})), 0);
    EXPECT_TRUE(ui::null::TheScript().fatalMessages.empty());
    EXPECT_TRUE(ui::null::TheScript().errorBoxes.empty());
}

TEST_F(SnapshotRequestFromAnotherStart, WithNoRunningProgramItSaysSo) {
    ui::null::TheScript().runningProgramProblem = L"Aucun Orbalise n\u2019est lancé";
    EXPECT_NE(RunProgram(2, Arguments({"orbalise", "--snapshot"})), 0);
    EXPECT_EQ(ui::null::TheScript().fatalMessages, std::vector<std::wstring>{L"Aucun Orbalise n\u2019est lancé."});
}

// --version only says the version, on standard output: it needs no user interface, so
// that it works with no display at all.
TEST_F(VersionRequest, PrintsTheProjectsVersionWithoutAUserInterface) {
    ui::null::TheScript().startFails = true;
    testing::internal::CaptureStdout();
    EXPECT_EQ(RunProgram(2, Arguments({"orbalise", "--version"})), 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Orbalise " ORBALISE_VERSION "\n");
    EXPECT_TRUE(ui::null::TheScript().fatalMessages.empty());
    EXPECT_TRUE(ui::null::TheScript().errorBoxes.empty());
}

}  // namespace
