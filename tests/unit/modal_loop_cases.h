#pragma once
// The modal loops of the program that a test opens from the main window, each with a
// hook of the test's that runs inside it, as a table of cases: what must never run in
// the middle of another command is checked in each.

#include <functional>
#include <ostream>

#include "app/main_form.h"
#include "ui/null/null_platform.h"

namespace testsupport {

struct ModalCase {
    const char* name;
    void (*open)(TForm1& form, const std::function<void()>& inside);
};

inline std::ostream& operator<<(std::ostream& out, const ModalCase& c) { return out << c.name; }

// The folder chooser, cancelled.
inline void OpenFolderChooser(TForm1& form, const std::function<void()>& inside) {
    ui::null::TheScript().whileDialog = inside;
    ui::null::Click(form.Button1);
}

// The error box of a snapshot whose screen copy failed; a snapshot taken inside it
// would succeed.
inline void OpenErrorBox(TForm1& form, const std::function<void()>& inside) {
    ui::null::TheScript().screenCopyFails = true;
    ui::null::TheScript().whileDialog = [inside] {
        ui::null::TheScript().screenCopyFails = false;
        inside();
    };
    ui::null::Click(form.Button3);
}

}  // namespace testsupport
