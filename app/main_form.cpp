#include "app/main_form.h"

#include "app/shortcut_hint.h"
#include "ui/dialogs.h"
#include "ui/files.h"

namespace {

// Positions and sizes in pixels at 96 DPI; the window scales them to its monitor.
constexpr ui::Bounds Label1Bounds{32, 24, 375, 33};
constexpr ui::Bounds Button1Bounds{32, 80, 137, 25};
constexpr ui::Bounds Label2Bounds{32, 120, 45, 13};
constexpr ui::Bounds Button2Bounds{32, 176, 137, 25};
constexpr ui::Bounds Label3Bounds{32, 224, 34, 13};
constexpr ui::Bounds Button3Bounds{308, 203, 99, 57};
constexpr ui::Bounds Label5Bounds{35, 312, 42, 13};
constexpr ui::Bounds CheckBox1Bounds{248, 312, 97, 17};
// As wide as its text in the window's font with the box before it, and the room to
// spare that CheckBox1 has.
constexpr ui::Bounds CheckBox2Bounds{248, 288, 120, 17};
// Under the zone's label, as wide as the other commands on the left.
constexpr ui::Bounds Button4Bounds{32, 264, 137, 25};

constexpr int ClientWidth = 447;
constexpr int ClientHeight = 350;

// One hand on the left of any keyboard, laptops' included; no system or common
// program uses it, and on French keyboards it types no character.
constexpr ui::ShortcutKeys SnapshotKeys{true, true, true, L'C'};

}  // namespace

TForm1::TForm1()
    : Label1(*this, Label1Bounds, L"Orbalise"),
      Button1(*this, Button1Bounds, L"Choisir le dossier"),
      Label2(*this, Label2Bounds, L"Dossier : "),
      Button2(*this, Button2Bounds, L"Sélectionner la zone"),
      Label3(*this, Label3Bounds, L"Zone : "),
      Button3(*this, Button3Bounds, L"Prendre un cliché"),
      Label5(*this, Label5Bounds, L"Cliché n°"),
      CheckBox1(*this, CheckBox1Bounds, L"Activer le son"),
      CheckBox2(*this, CheckBox2Bounds, L"Cliché automatique"),
      Button4(*this, Button4Bounds, L"Créer le PDF"),
      SnapshotShortcut(SnapshotKeys, L"Prendre un cliché"),
      Watcher([this](std::unique_ptr<ui::TBitmap> Picture) { SaveNewPicture(std::move(Picture)); },
              [this] { CheckBox2.SetChecked(false); }) {
    SetCaption(L"Orbalise");
    SetClientSize(ClientWidth, ClientHeight);
    SetBorderStyle(ui::BorderStyle::Single);
    SetPosition(ui::Position::ScreenCenter);
    SetColor(ui::clBtnFace);
    SetFont(ui::Font{L"Tahoma", 11, ui::clWindowText});

    // The title keeps its designed box; the other labels take the size of their text.
    Label1.SetAutoSize(false);
    Label1.SetFont(ui::Font{L"Tahoma", 27, ui::clWindowText});
    CheckBox1.SetChecked(true);
    CheckBox2.SetHint(L"Prend un cliché chaque fois que la zone change puis reste stable ; jamais deux fois la même "
                      L"image.");
    Button4.SetHint(L"Réunit les clichés du dossier, dans l\u2019ordre de leurs numéros, en un seul fichier PDF");

    Button1.OnClick = [this](ui::Control& sender) { Button1Click(sender); };
    Button2.OnClick = [this](ui::Control& sender) { Button2Click(sender); };
    Button3.OnClick = [this](ui::Control& sender) { Button3Click(sender); };
    CheckBox2.OnClick = [this](ui::Control& sender) { CheckBox2Click(sender); };
    Button4.OnClick = [this](ui::Control& sender) { Button4Click(sender); };
    SnapshotShortcut.OnPress = [this] { Button3Click(Button3); };
    SnapshotShortcut.OnWayChange = [this] { Button3.SetHint(ShortcutHint(SnapshotShortcut)); };
}

void TForm1::CreateHandle() {
    ui::Form::CreateHandle();
    SnapshotShortcut.Register(*this);
    Button3.SetHint(ShortcutHint(SnapshotShortcut));
}

void TForm1::Button1Click(ui::Control&) {
    if (!ui::SelectDirectory(L"Choisir un dossier de sauvegarde", Capture.Dir)) return;
    Capture.CaptureFolder = Capture.Dir;
    // What a snapshot that never finished (the program killed, a power cut) left there.
    ui::RemoveStagedFilesLeftBehind(Capture.CaptureFolder);
    Label2.SetCaption(L"Dossier : " + Capture.Dir);
    Capture.CaptureCount = 0;
    // What was saved into another folder is not in this one.
    Watcher.Forget();
}
