// The application object: start-up, the message loop, and the error box.
#include "ui/application.h"

#include <cstdio>
#include <new>
#include <stdexcept>

#include "ui/background_jobs.h"
#include "ui/exception.h"
#include "ui/form.h"
#include "ui/internals.h"
#include "ui/platform.h"
#include "ui/utf8.h"

namespace ui {

namespace {
Application* theApplication = nullptr;
}

Application::PlatformSession::PlatformSession() { platform::StartApplication(); }
Application::PlatformSession::~PlatformSession() { platform::StopApplication(); }

Application::Application() : title_(platform::ApplicationTitle()) { theApplication = this; }

Application::~Application() {
    FinishBackgroundJobs();
    forms_.clear();
    theApplication = nullptr;
}

void Application::Run() {
    if (Form* main = MainForm()) main->Show();
    platform::RunMessageLoop();
    // Work still going on in the background (snapshots being written) ends, and its
    // errors are shown, before the windows go.
    FinishBackgroundJobs();
}

void Application::HandleException() noexcept {
    try {
        if (sessionEnding_) {
            const std::string line = Utf8FromWide(title_ + L" : " + ErrorBoxText(CurrentErrorMessage())) + "\n";
            std::fputs(line.c_str(), stderr);
            return;
        }
        const ModalLoopScope scope;
        platform::ShowMessageBox(MainWindow(*this), ErrorBoxText(CurrentErrorMessage()), title_,
                                 platform::MessageKind::Error);
    } catch (...) {
        // Nothing sensible is left to do when the error box itself fails.
    }
}

void Application::EndSession() noexcept {
    sessionEnding_ = true;
    FinishBackgroundJobs();
    Guarded([] { platform::QuitMessageLoop(); });
}

Application& TheApplication() {
    if (!theApplication) throw std::logic_error("no application object");
    return *theApplication;
}

void ReportCurrentException() noexcept {
    if (theApplication) theApplication->HandleException();
}

void ShowFatalError() noexcept {
    try {
        platform::ShowFatalMessage(ErrorBoxText(CurrentErrorMessage()), platform::ApplicationTitle());
    } catch (...) {
        // No way is left to tell the user; the exit code still says it failed.
    }
}

std::wstring ErrorBoxText(const std::wstring& message) {
    if (!message.empty() && message.back() > L'.') return message + L'.';
    return message;
}

std::wstring CurrentErrorMessage() {
    try {
        throw;
    } catch (const Exception& e) {
        return e.Message();
    } catch (const std::bad_alloc&) {
        return L"Mémoire insuffisante";
    } catch (const std::exception& e) {
        return WideFromUtf8(e.what());
    } catch (...) {
        return L"Erreur inconnue";
    }
}

}  // namespace ui
