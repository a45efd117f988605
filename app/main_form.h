#pragma once
// The main window: three commands, their labels, the sound option, automatic
// snapshots, and the folder's snapshots as one PDF.

#include <memory>

#include "snapshot/capture_state.h"
#include "snapshot/zone_watcher.h"
#include "ui/bitmap.h"
#include "ui/controls.h"
#include "ui/form.h"
#include "ui/geometry.h"
#include "ui/shortcut.h"

class TForm1 : public ui::Form {
public:
    TForm1();

    ui::Label Label1;
    ui::Button Button1;
    ui::Label Label2;
    ui::Button Button2;
    ui::Label Label3;
    ui::Button Button3;
    ui::Label Label5;
    ui::CheckBox CheckBox1;
    ui::CheckBox CheckBox2;
    ui::Button Button4;

    // Chooses the folder snapshots are written into.
    void Button1Click(ui::Control& Sender);
    // Copies the zone from the screen for the file numbered CaptureCount, which is
    // written in the background.
    void CaptureScreenArea();
    // Marks the zone on the overlay and shows it.
    void Button2Click(ui::Control& Sender);
    // Takes one snapshot into the next numbered file.
    void Button3Click(ui::Control& Sender);
    // Runs the overlay; the normalised zone, or all zeros when none was dragged.
    ui::TRect SelectRectangle();
    // Turns automatic snapshots on or off.
    void CheckBox2Click(ui::Control& Sender);
    // Gathers the folder's snapshots into one PDF file, in the background.
    void Button4Click(ui::Control& Sender);

    // What the commands share, for the life of the window.
    CaptureState Capture;
    // Takes a snapshot from the keyboard while the program being captured keeps the focus.
    ui::GlobalShortcut SnapshotShortcut;
    // While CheckBox2 is ticked, watches the zone for new pictures that settle there.
    ZoneWatcher Watcher;

protected:
    void CreateHandle() override;

private:
    // Whether a folder and a non-empty zone have been chosen, as snapshots need; if
    // not, AskForZoneAndFolder says so.
    bool ZoneAndFolderChosen() const;
    void AskForZoneAndFolder();
    // Takes the next free number for a snapshot: the sound, then the label.
    void NumberNextSnapshot();
    void ShowCaptureNumber();
    // A new picture settled in the zone while CheckBox2 is ticked: saved as a snapshot.
    void SaveNewPicture(std::unique_ptr<ui::TBitmap> Picture);
    // Automatic snapshots go on with the zone just chosen, if there is one.
    void WatchNewZone();
};
