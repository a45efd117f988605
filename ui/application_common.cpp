// The parts of the application object that do not depend on the platform.
#include <stdexcept>

#include "ui/application.h"
#include "ui/form.h"

namespace ui {

namespace {
Application* theApplication = nullptr;
}

Application& TheApplication() {
    if (!theApplication) throw std::logic_error("no application object");
    return *theApplication;
}

std::wstring ErrorBoxText(const std::wstring& message) {
    if (!message.empty() && message.back() > L'.') return message + L'.';
    return message;
}

std::wstring FileNameWithoutExtension(const std::wstring& path) {
    const auto slash = path.find_last_of(L"\\/:");
    std::wstring name = slash == std::wstring::npos ? path : path.substr(slash + 1);
    const auto dot = name.find_last_of(L'.');
    if (dot != std::wstring::npos && dot != 0) name.erase(dot);
    return name;
}

void Application::Adopt(std::unique_ptr<Form> form) { forms_.push_back(std::move(form)); }

namespace detail {
void RegisterApplication(Application* app) { theApplication = app; }
}  // namespace detail

}  // namespace ui
