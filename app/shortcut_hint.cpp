#include "app/shortcut_hint.h"

namespace {

const std::wstring BindTheCommand =
    L"associez la commande \u00AB orbalise --snapshot \u00BB à des touches dans la configuration du bureau";

}  // namespace

std::wstring ShortcutHint(const ui::GlobalShortcut& Shortcut) {
    switch (Shortcut.Way()) {
        case ui::ShortcutWay::HeldKeys:
            return L"Raccourci : " + Shortcut.Text();
        case ui::ShortcutWay::KeysTaken:
            return L"Raccourci " + Shortcut.Text() + L" indisponible : un autre programme l\u2019utilise";
        case ui::ShortcutWay::Command:
            return L"Raccourci : " + BindTheCommand;
        case ui::ShortcutWay::CommandTaken:
            return L"Raccourci indisponible : la commande \u00AB orbalise --snapshot \u00BB s\u2019adresse à un autre "
                   L"Orbalise déjà lancé";
        case ui::ShortcutWay::DesktopAsked:
            return L"Raccourci " + Shortcut.Text() + L" demandé au bureau, en attente de sa réponse";
        case ui::ShortcutWay::DesktopKeys:
            return L"Raccourci : " + Shortcut.DesktopTrigger();
        case ui::ShortcutWay::DesktopNoKeys:
            return L"Raccourci \u00AB " + Shortcut.Description() +
                   L" \u00BB sans touches : choisissez-les dans la configuration du bureau";
        case ui::ShortcutWay::DesktopRefused:
            return L"Raccourci " + Shortcut.Text() + L" refusé par le bureau : " + BindTheCommand;
    }
    return {};
}
