// Background jobs on the in-memory layer: the order they are finished and reported in
// whatever order they run, their reports held while a modal loop runs, errors, the cap
// on their input memory, and the end of the program waiting for them.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "gate.h"
#include "ui/application.h"
#include "ui/background_jobs.h"
#include "ui/dialogs.h"
#include "ui/exception.h"
#include "ui/null/null_platform.h"

namespace {

using testsupport::Gate;

// What happened, in order, on whichever thread.
class Log {
public:
    void Add(const std::string& entry) {
        const std::scoped_lock lock(mutex_);
        entries_.push_back(entry);
    }
    std::vector<std::string> Entries() {
        const std::scoped_lock lock(mutex_);
        return entries_;
    }
    // The entries that start with `step`, in order, as the names of their jobs.
    std::vector<std::string> Jobs(const std::string& step) {
        std::vector<std::string> jobs;
        for (const std::string& entry : Entries())
            if (entry.starts_with(step + " ")) jobs.push_back(entry.substr(step.size() + 1));
        return jobs;
    }
    bool Has(const std::string& entry) {
        const std::vector<std::string> entries = Entries();
        return std::find(entries.begin(), entries.end(), entry) != entries.end();
    }
    std::ptrdiff_t Position(const std::string& entry) {
        const std::vector<std::string> entries = Entries();
        return std::find(entries.begin(), entries.end(), entry) - entries.begin();
    }
    // Waits (a while at most) until `entry` is there.
    bool WaitFor(const std::string& entry) {
        for (int i = 0; i < 2000 && !Has(entry); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        return Has(entry);
    }

private:
    std::mutex mutex_;
    std::vector<std::string> entries_;
};

class LoggedJob : public ui::BackgroundJob {
public:
    LoggedJob(std::string name, Log& log, Gate* gate = nullptr, bool fails = false)
        : name_(std::move(name)), log_(log), gate_(gate), fails_(fails) {}
    void Run() override {
        if (gate_) gate_->Wait();
        log_.Add("run " + name_);
        if (fails_) throw ui::Exception(L"Échec de " + std::wstring(name_.begin(), name_.end()));
    }
    void ReleaseInput() noexcept override { log_.Add("release " + name_); }
    void Finish() override { log_.Add("finish " + name_); }
    void Report(std::exception_ptr error) override {
        log_.Add("report " + name_);
        if (error) std::rethrow_exception(error);
    }

private:
    std::string name_;
    Log& log_;
    Gate* gate_;
    bool fails_;
};

class LoggedSideJob : public ui::SideJob {
public:
    LoggedSideJob(std::string name, Log& log, Gate* gate = nullptr, bool beginFails = false)
        : name_(std::move(name)), log_(log), gate_(gate), beginFails_(beginFails) {}
    void Begin() override {
        log_.Add("begin " + name_);
        if (beginFails_) throw ui::Exception(L"Échec de " + std::wstring(name_.begin(), name_.end()));
    }
    void Run() override {
        if (gate_) gate_->Wait();
        log_.Add("run " + name_);
    }
    void Report(std::exception_ptr error) override {
        log_.Add("report " + name_);
        if (error) std::rethrow_exception(error);
    }

private:
    std::string name_;
    Log& log_;
    Gate* gate_;
    bool beginFails_;
};

class BackgroundJobs : public testing::Test {
protected:
    void SetUp() override { ui::null::Reset(); }
    void TearDown() override {
        gate.Open();
        ui::FinishBackgroundJobs();
    }
    void Start(const std::string& name, Gate* waitsAt = nullptr, std::uint64_t bytes = 1, bool fails = false) {
        ui::StartBackgroundJob(std::make_unique<LoggedJob>(name, log, waitsAt, fails), bytes);
    }
    void StartSide(const std::string& name, Gate* waitsAt = nullptr, bool beginFails = false) {
        ui::StartSideJob(std::make_unique<LoggedSideJob>(name, log, waitsAt, beginFails));
    }
    ui::Application app;
    Log log;
    Gate gate;
};

TEST_F(BackgroundJobs, AreFinishedAndReportedInTheOrderTheyStartedWhateverOrderTheyRunIn) {
    Start("a", &gate);  // held on one worker while the other runs the rest
    Start("b");
    Start("c");
    ASSERT_TRUE(log.WaitFor("run c"));
    EXPECT_TRUE(log.Jobs("finish").empty());  // b and c wait for a
    gate.Open();
    ui::FinishBackgroundJobs();
    EXPECT_EQ(log.Jobs("run"), (std::vector<std::string>{"b", "c", "a"}));
    EXPECT_EQ(log.Jobs("finish"), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(log.Jobs("report"), (std::vector<std::string>{"a", "b", "c"}));
    for (const std::string job : {"a", "b", "c"})
        EXPECT_LT(log.Position("release " + job), log.Position("report " + job)) << job;
}

TEST_F(BackgroundJobs, ReportFromTheMessageLoopAndNeverInsideAModalLoop) {
    Start("a");
    Start("b");
    // Finishing b comes after a's report was queued and the message loop woken.
    ASSERT_TRUE(log.WaitFor("finish b"));
    EXPECT_FALSE(log.Has("report a"));  // not on the worker, nor before the loop runs
    ui::null::TheScript().whileDialog = [&] {
        ui::null::RunPostedActions();
        EXPECT_FALSE(log.Has("report a")) << "reported inside the message box";
    };
    ui::ShowMessage(L"Une boîte");
    EXPECT_FALSE(log.Has("report a"));  // nor at the end of the command that showed it
    ui::null::RunPostedActions();
    EXPECT_TRUE(log.Has("report a"));
}

// What the jobs of a burst freed, the allocator may keep: it is given back once the
// last of them has reported, not while the burst goes on.
TEST_F(BackgroundJobs, FreeMemoryIsGivenBackOnceTheLastJobHasReported) {
    Start("a");
    Start("b", &gate);
    ASSERT_TRUE(log.WaitFor("finish a"));
    ui::null::RunPostedActions();
    ASSERT_TRUE(log.Has("report a"));
    EXPECT_EQ(ui::null::TheScript().freeMemoryGivenBack, 0);
    gate.Open();
    ui::WaitForBackgroundJobs();
    EXPECT_EQ(ui::null::TheScript().freeMemoryGivenBack, 1);
    Start("c");
    ui::WaitForBackgroundJobs();
    EXPECT_EQ(ui::null::TheScript().freeMemoryGivenBack, 2);
}

TEST_F(BackgroundJobs, AFailedJobIsNotFinishedAndIsReportedOnceWhileTheOthersGoOn) {
    Start("a");
    Start("b", nullptr, 1, true);
    Start("c");
    ui::FinishBackgroundJobs();
    EXPECT_EQ(log.Jobs("finish"), (std::vector<std::string>{"a", "c"}));
    EXPECT_EQ(log.Jobs("report"), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(ui::null::TheScript().errorBoxes, std::vector<std::wstring>{L"Échec de b."});
}

TEST_F(BackgroundJobs, AStartPastTheCapWaitsForAnInputToBeLetGoOfAndDropsNothing) {
    Start("a", &gate, ui::BackgroundInputCap - 100);
    std::thread opener([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        log.Add("gate opened");
        gate.Open();
    });
    Start("b", nullptr, 200);  // past the cap with a's input
    log.Add("b started");
    opener.join();
    EXPECT_LT(log.Position("gate opened"), log.Position("release a"));
    EXPECT_LT(log.Position("release a"), log.Position("b started"));
    Start("alone larger than the cap", nullptr, 2 * ui::BackgroundInputCap);  // waits only for b
    ui::FinishBackgroundJobs();
    EXPECT_EQ(log.Jobs("report"), (std::vector<std::string>{"a", "b", "alone larger than the cap"}));
}

TEST_F(BackgroundJobs, TheEndWaitsForEveryJobAndItsReport) {
    for (const std::string job : {"a", "b", "c"}) Start(job, &gate);
    std::thread opener([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        gate.Open();
    });
    ui::FinishBackgroundJobs();
    opener.join();
    EXPECT_EQ(log.Jobs("report"), (std::vector<std::string>{"a", "b", "c"}));
}

TEST_F(BackgroundJobs, ASideJobBeginsBetweenTheJobsStartedBeforeAndAfterItAndHoldsUpNone) {
    Gate sideRun;
    Start("a", &gate);
    StartSide("side", &sideRun);
    Start("b");
    ASSERT_TRUE(log.WaitFor("run b"));
    EXPECT_FALSE(log.Has("begin side"));  // a is not finished yet
    gate.Open();
    // b is finished and reported while the side job still runs.
    ASSERT_TRUE(log.WaitFor("finish b"));
    for (int i = 0; i < 200 && !log.Has("report b"); ++i) {
        ui::null::RunPostedActions();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_TRUE(log.Has("report b"));
    EXPECT_FALSE(log.Has("run side"));
    EXPECT_LT(log.Position("finish a"), log.Position("begin side"));
    EXPECT_LT(log.Position("begin side"), log.Position("finish b"));
    sideRun.Open();
    ui::FinishBackgroundJobs();
    EXPECT_EQ(log.Jobs("report"), (std::vector<std::string>{"a", "b", "side"}));
}

TEST_F(BackgroundJobs, ASideJobAloneBeginsRunsAndReports) {
    StartSide("side");
    ui::FinishBackgroundJobs();
    EXPECT_EQ(log.Entries(), (std::vector<std::string>{"begin side", "run side", "report side"}));
}

TEST_F(BackgroundJobs, ASideJobThatFailsToBeginDoesNotRunAndSaysWhy) {
    StartSide("side", nullptr, true);
    Start("b");
    ui::FinishBackgroundJobs();
    EXPECT_FALSE(log.Has("run side"));
    EXPECT_EQ(log.Jobs("report"), (std::vector<std::string>{"side", "b"}));
    EXPECT_EQ(ui::null::TheScript().errorBoxes, std::vector<std::wstring>{L"Échec de side."});
}

}  // namespace
