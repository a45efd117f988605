// Automatic snapshots of the main window: the command of CheckBox2 and what it saves.
#include <memory>

#include "app/main_form.h"
#include "snapshot/snapshot_file.h"

void TForm1::CheckBox2Click(ui::Control&) {
    if (!CheckBox2.Checked()) {
        Watcher.Stop();
        return;
    }
    if (!ZoneAndFolderChosen()) {
        CheckBox2.SetChecked(false);
        AskForZoneAndFolder();
        return;
    }
    Watcher.Watch(Capture.CaptureRect, ZoneScreen(Capture));
}

void TForm1::SaveNewPicture(std::unique_ptr<ui::TBitmap> Picture) {
    NumberNextSnapshot();
    SnapshotReports reports;
    reports.numberChanged = [this] { ShowCaptureNumber(); };
    reports.failed = Watcher.FailureReport(ZoneWatcher::TakenBy::Watcher);
    WriteSnapshot(Capture, std::move(Picture), std::move(reports));
}

void TForm1::WatchNewZone() {
    // What was saved of another zone says nothing of this one.
    Watcher.Forget();
    if (!Watcher.Watching()) return;
    if (ui::IsRectEmpty(Capture.CaptureRect)) {
        Watcher.Stop();
        CheckBox2.SetChecked(false);
    } else {
        Watcher.Watch(Capture.CaptureRect, ZoneScreen(Capture));
    }
}
