#pragma once
// The one error type of the program: a French, user-readable message that ends the
// command it is raised in and is shown by the application's error box.

#include <exception>
#include <string>

namespace ui {

class Exception : public std::exception {
public:
    explicit Exception(std::wstring message) : message_(std::move(message)) {}
    const std::wstring& Message() const { return message_; }
    const char* what() const noexcept override { return "ui::Exception (see Message())"; }

private:
    std::wstring message_;
};

}  // namespace ui
