// The setup's state machine over scripted stand-ins: from an empty data folder
// to the front end, the ways to the legacy files (Steam, the folder dialog or
// the entry field that stands in for it, the download, the sample), and the
// ends of a job that failed or stopped.

#include <gtest/gtest.h>

#include "engine/helper/log_watch.hpp"
#include "game/setup/setup_fixture.hpp"
#include "helper/whole_file.hpp"
#include "setup/setup_texts.hpp"

namespace tavik_quil::setup {
namespace {

using dravon_converter::ConvertSettings;
using dravon_converter::MessageKind;
using dravon_converter::Reporter;
using dravon_converter::ReportFinished;
using dravon_converter::ReportLine;
using tavik::testing_support::LogWatch;
using testing::convert_record;
using testing::write_text;
using Signals = SetupSignals;

// The tests drive a setup one frame at a time: a key signal or a click takes effect in a frame()
// call, and run_job() carries a worker's job to its end. Both return the front end's scene id once
// the setup is over and nothing before that. The two helpers here turn a file or the row of
// buttons into one value, so a single comparison covers all of it, order included.
class SetupFlow : public testing::SetupTest {
protected:
    // A failed read is recorded with its path but does not end the test: ASSERT can not be used in
    // a function that returns a value, so the caller goes on to compare whatever was read.
    std::string file_text(const std::filesystem::path& path) {
        std::string text;
        EXPECT_EQ(tavik::whole_file::read(path, text), 0) << path;
        return text;
    }
    // The order is kept because selected() is an index into the same row: in "Steam files",
    // "Download", "Play the sample", "Quit" the download is 1 and the sample 2.
    std::vector<std::string> labels(const setup::Setup& setup) {
        std::vector<std::string> out;
        for (const SetupButton& button : setup.buttons()) out.push_back(button.label);
        return out;
    }
};

TEST_F(SetupFlow, UpToDateFilesEndTheSetupInItsFirstFrame) {
    write_converted(project);
    write_text(project / "garden1.scene", "{}");
    // The second argument marks the scene as already loaded; without it the front end is known but
    // the setup has to wait for it.
    const std::uint32_t frontend = add_scene("frontend", true);
    add_scene("cars");
    add_scene("garden1");
    add_scene("nhood1");  // a level the converted installation does not have
    setup::Setup setup = make_setup();
    const LogWatch watch;
    // One call is enough: with a current record there is no screen to answer and no job to run, so
    // the id comes back at once.
    EXPECT_EQ(frame(setup), frontend);
    EXPECT_TRUE(std::holds_alternative<DoneState>(setup.state()));
    EXPECT_TRUE(engine.scenes()[1].active);
    EXPECT_TRUE(watch.saw(tavik::LogLevel::Info, "setup: assets version 34 (converter 0.1.0, 2026-12-31T23:59:00Z) in " +
                                                     project.generic_string()));
}

TEST_F(SetupFlow, FromAnEmptyDataFolderThroughTheFolderDialogToTheFrontEnd) {
    const std::uint32_t frontend = add_scene("frontend", true);
    const auto legacy = legacy_folder();
    setup::Setup setup = make_setup();
    EXPECT_FALSE(frame(setup));
    ASSERT_TRUE(std::holds_alternative<ChooseSourceState>(setup.state()));
    EXPECT_EQ(setup.reason(), "First start: converting the files of the game");
    EXPECT_EQ(setup.output_folder(), project);
    // The write test leaves nothing behind.
    EXPECT_FALSE(std::filesystem::exists(project / "assets" / ".write_test"));
    EXPECT_EQ(labels(setup), (std::vector<std::string>{"Steam files", "Download", "Play the sample", "Quit"}));

    // The answer is queued before any dialog exists and is used up only when one opens, so the
    // count of dialogs below still starts at 0.
    folder_choices.push_back({FolderChoice::Kind::Chosen, legacy});
    frame(setup, pressed(&Signals::confirm));  // "Steam files", and no Steam
    ASSERT_TRUE(std::holds_alternative<NotFoundState>(setup.state()));
    frame(setup);
    // The frame that took the key and the one after it open nothing; the next frame does. A change
    // to that delay shows up here and in the test of the typed path.
    EXPECT_EQ(dialogs, 0);
    frame(setup);
    // Two frames later the dialog opens by itself, beside the frames that go on.
    EXPECT_TRUE(setup.folder_dialog_open());
    // The chosen folder leads straight into the conversion; no further button has to be pressed.
    answer_dialog(setup);
    EXPECT_EQ(dialogs, 1);
    ASSERT_TRUE(std::holds_alternative<ConvertingState>(setup.state()));

    const LogWatch watch;
    EXPECT_EQ(run_job(setup), frontend);
    EXPECT_TRUE(std::holds_alternative<DoneState>(setup.state()));
    // The count comes from the kind of the lines the worker sent: the one warning is the "W no
    // skybox" in the log file below.
    EXPECT_TRUE(watch.saw(tavik::LogLevel::Success, "setup: converted (1 warnings, 0 errors)"));
    EXPECT_EQ(file_text(project / "assets" / "convert.log"), "# Shared files\nW no skybox");
    EXPECT_EQ(setup.reason(), "");

    // The scenes go into the output folder, the project's own pictures come from the
    // project folder, and the project file is left alone.
    std::lock_guard lock(work->mutex);
    // The worker fills this record from its own thread, hence the lock. The check has to be fatal,
    // since the settings stay empty if the converter never ran and the lines below dereference
    // them.
    ASSERT_TRUE(work->settings);
    EXPECT_EQ(work->settings->game_dir, legacy);
    EXPECT_EQ(work->settings->project_dir, project);
    EXPECT_EQ(work->settings->source_project_dir, project);
    EXPECT_EQ(work->settings->assets_dir, project / "assets");
    // The output folder is the project itself here, and still the converter must not register its
    // scenes there.
    EXPECT_FALSE(work->settings->add_to_project);
    // The setup hands the converter the lists of its own scan, so they have to equal a fresh scan
    // of the same folder.
    EXPECT_EQ(work->lists.levels, dravon_converter::legacy::scan_for_conversion(legacy).levels);
    EXPECT_EQ(work->lists.cars, dravon_converter::legacy::scan_for_conversion(legacy).cars);
}

// A link planted at the write probe's name is not written through: the file it
// points to outside the project stays as it was.
TEST_F(SetupFlow, TheWriteProbeFollowsNoLink) {
    add_scene("frontend", true);
    const auto outside = tavik::testing_support::scratch_folder() / "victim.txt";
    write_text(outside, "keep");
    std::filesystem::create_directories(project / "assets");
    // The link carries the very name the probe uses, so a probe that simply opened its file for
    // writing would empty the target.
    std::filesystem::create_symlink(outside, project / "assets" / ".write_test");
    setup::Setup setup = make_setup();
    EXPECT_FALSE(frame(setup));
    ASSERT_TRUE(std::holds_alternative<ChooseSourceState>(setup.state()));
    // The link does not make the project count as read-only: the output still goes there and not
    // to the user data folder.
    EXPECT_EQ(setup.output_folder(), project);
    EXPECT_EQ(file_text(outside), "keep");
    // symlink_status looks at the link itself and not at its target, so even a link left dangling
    // would count as left behind.
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(project / "assets" / ".write_test")));
}

TEST_F(SetupFlow, AFrontEndStillToLoadEndsTheSetupWhenItHasLoaded) {
    write_converted(project);
    const std::uint32_t frontend = add_scene("frontend");
    setup::Setup setup = make_setup();
    EXPECT_FALSE(frame(setup));
    // Done is reached although the frame returned nothing: the state says that the setup has no
    // more to do, while the empty result says that the scene is not loaded yet. The caller can
    // learn which scene to wait for from frontend_scene().
    EXPECT_TRUE(std::holds_alternative<DoneState>(setup.state()));
    EXPECT_EQ(setup.frontend_scene(), frontend);
}

// An older conversion, and one that recorded no version because it wrote no
// car, level or shared files, are each converted again with their reason.
class SetupConvertsAgain : public SetupFlow,
                           public ::testing::WithParamInterface<std::pair<std::optional<int>, const char*>> {};

// The record of the last run names the legacy folder, so a single frame without any key goes from
// the outdated files to the running conversion and skips the choice of source.
TEST_P(SetupConvertsAgain, TheLegacyFolderOfTheLastRunAtOnceWithItsReason) {
    const auto& [version, reason] = GetParam();
    const auto legacy = legacy_folder();
    testing::ConvertRecord old;
    // The value is wrapped in an optional so that both arms of the conditional have a common type.
    old.oldest_asset_version = version ? std::optional(tavik::json::Value(*version)) : std::nullopt;
    old.game_dir = legacy.string();
    write_text(project / "assets" / "convert.json", convert_record(old));
    add_scene("frontend", true);
    setup::Setup setup = make_setup();
    const LogWatch watch;
    frame(setup);
    ASSERT_TRUE(std::holds_alternative<ConvertingState>(setup.state()));
    EXPECT_TRUE(watch.saw(tavik::LogLevel::Info, std::string("setup: convert - ") + reason));
    EXPECT_TRUE(run_job(setup));
}

// The game expects version 34, so 33 is the nearest version that must be converted again. The pair
// type is written out because Values can not deduce it from a braced list.
INSTANTIATE_TEST_SUITE_P(
    OlderOrIncomplete, SetupConvertsAgain,
    ::testing::Values(
        std::pair<std::optional<int>, const char*>{33, "The converted files are older (version 33) than this game "
                                                       "(version 34)"},
        std::pair<std::optional<int>, const char*>{std::nullopt,
                                                   "The converted files lack a car, a level or the shared files"}));

TEST_F(SetupFlow, SteamFilesFoundAreConvertedAndBackAsksBeforeQuitting) {
    // The folder has to be set before the first frame, which looks for Steam and builds the
    // buttons from what it finds.
    steam_folder = legacy_folder();
    add_scene("frontend", true);
    setup::Setup setup = make_setup();
    frame(setup);
    const auto* choose = std::get_if<ChooseSourceState>(&setup.state());
    ASSERT_TRUE(choose);
    EXPECT_EQ(choose->steam_folder, steam_folder);
    // No sample is offered beside a Steam game.
    EXPECT_EQ(labels(setup), (std::vector<std::string>{"Steam files", "Download", "Quit"}));
    // On the first screen there is nothing to go back to, so Backspace asks about quitting and the
    // two answers replace the row of buttons.
    frame(setup, pressed(&Signals::erase));
    EXPECT_TRUE(setup.quit_asked());
    EXPECT_EQ(labels(setup), (std::vector<std::string>{"Yes", "No"}));
    // Enter without a move answers No, which shows that No is selected when the question opens.
    frame(setup, pressed(&Signals::confirm));
    EXPECT_FALSE(setup.quit_asked());
    EXPECT_FALSE(engine.quit_requested());
    // Space presses the selected button just as Enter does. After the No that is "Steam files"
    // again, so the conversion starts.
    frame(setup, pressed(&Signals::space));
    EXPECT_TRUE(std::holds_alternative<ConvertingState>(setup.state()));
    EXPECT_TRUE(run_job(setup));
}

TEST_F(SetupFlow, BackspaceInTheDownloadNoticeGoesBackToTheChoice) {
    // A host name is what enables the download button; without one the next key would pass over
    // it.
    services.download_settings.server_host = "downloads.example";
    setup::Setup setup = make_setup();
    frame(setup);
    frame(setup, pressed(&Signals::next));
    EXPECT_EQ(setup.selected(), 1u);
    frame(setup, pressed(&Signals::confirm));
    ASSERT_TRUE(std::holds_alternative<DownloadNoticeState>(setup.state()));
    // Here Backspace has a screen to return to, so it must go back and not ask about quitting.
    frame(setup, pressed(&Signals::erase));
    EXPECT_TRUE(std::holds_alternative<ChooseSourceState>(setup.state()));
    EXPECT_FALSE(engine.quit_requested());
    // The choice opens with its first button selected and does not remember that the download, 1,
    // was chosen before.
    EXPECT_EQ(setup.selected(), 0u);
}

// Escape, Backspace or the Quit button on a screen with buttons ask first; No,
// Escape or Backspace keep the screen as it was, Yes quits.
TEST_F(SetupFlow, QuittingIsAskedFirstAndABackKeyAnswersNo) {
    struct Case {
        const char* name;
        Signals ask;
        Signals answer;
        bool quits;
    };
    // Both signals arrive in one frame, so the move has to be handled before the press: the
    // selection goes from No at 1 to Yes at 0, and then Yes is pressed. In the other order this
    // would answer No.
    Signals yes;
    yes.previous = true;
    yes.confirm = true;
    const std::vector<Case> cases{
        {"Escape then Escape", pressed(&Signals::cancel), pressed(&Signals::cancel), false},
        {"Backspace then Backspace", pressed(&Signals::erase), pressed(&Signals::erase), false},
        {"Escape then Enter on No", pressed(&Signals::cancel), pressed(&Signals::confirm), false},
        {"Backspace then Yes", pressed(&Signals::erase), yes, true},  // last: the quit request stays
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a new setup but shares the fixture's engine, so a quit request would
        // carry over into the cases after it.
        setup::Setup setup = make_setup();
        frame(setup);
        ASSERT_TRUE(std::holds_alternative<ChooseSourceState>(setup.state()));
        frame(setup, c.ask);
        EXPECT_FALSE(engine.quit_requested());
        EXPECT_TRUE(setup.quit_asked());
        frame(setup, c.answer);
        EXPECT_EQ(engine.quit_requested(), c.quits);
        // After a Yes the question stays open while the program ends; after a No it is gone.
        EXPECT_EQ(setup.quit_asked(), c.quits);
        EXPECT_TRUE(std::holds_alternative<ChooseSourceState>(setup.state()));
    }
}

TEST_F(SetupFlow, WithoutADownloadServerTheDownloadIsPassedOver) {
    setup::Setup setup = make_setup();
    frame(setup);
    // The button is still in the row, only disabled, so the indices of the others do not shift.
    EXPECT_FALSE(setup.buttons()[1].enabled);
    frame(setup, pressed(&Signals::next));
    EXPECT_EQ(setup.selected(), 2u);  // over the download to the sample
    frame(setup, pressed(&Signals::previous));
    EXPECT_EQ(setup.selected(), 0u);
    frame(setup, pressed(&Signals::previous));
    // The selection stops at the first button and does not wrap round to Quit at 3.
    EXPECT_EQ(setup.selected(), 0u);
}

// The download sends Finished like a good one, so it is the error lines alone that make it a
// failure.
TEST_F(SetupFlow, OfTwoErrorLinesOfADownloadTheLastIsReported) {
    download_body = [](const std::filesystem::path&, const Reporter& reporter) {
        reporter.send(ReportLine{"pack 1: timed out", MessageKind::Error});
        // The space at the end is deliberate: the message and the log line below drop it, while
        // download.log keeps the line as it was sent.
        reporter.send(ReportLine{"pack 2: 404 ", MessageKind::Error});
        reporter.send(ReportFinished{});
    };
    add_scene("frontend", true);
    services.download_settings.server_host = "downloads.example";
    setup::Setup setup = make_setup();
    frame(setup);
    setup.click(SetupAction::Download);
    // Each click needs its own frame, since the button clicked next belongs to the screen that
    // this frame opens.
    frame(setup);
    setup.click(SetupAction::AgreeDownload);
    const LogWatch watch;
    frame(setup);
    ASSERT_TRUE(std::holds_alternative<DownloadingState>(setup.state()));
    EXPECT_EQ(std::get<DownloadingState>(setup.state()).job.folder(), user_data / "dravon_io");
    run_job(setup);
    const auto* error = std::get_if<ErrorState>(&setup.state());
    ASSERT_TRUE(error);
    EXPECT_EQ(error->message, "Download failed: pack 2: 404");
    EXPECT_TRUE(watch.saw(tavik::LogLevel::Error, "setup: download failed - pack 2: 404"));
    EXPECT_EQ(file_text(project / "assets" / "download.log"), "E pack 1: timed out\nE pack 2: 404 ");
    EXPECT_EQ(labels(setup), (std::vector<std::string>{"Try again", "Choose folder...", "Back", "Quit"}));
}

TEST_F(SetupFlow, TheEndOfTheSetupCancelsItsDownload) {
    // The download runs until it is cancelled.
    const auto ended = std::make_shared<std::atomic<bool>>(false);
    // The body runs on the worker's thread and may outlive the setup, so it holds its own copies
    // of both pointers and refers to no local of the test.
    download_body = [ended, record = work](const std::filesystem::path&, const Reporter& reporter) {
        std::shared_ptr<std::atomic<bool>> cancel;
        {
            // The lock covers only the copy of the pointer. Held through the wait below, it would
            // block the test, which takes the same mutex to see whether the worker has started.
            std::lock_guard lock(record->mutex);
            cancel = record->download_cancel;
        }
        while (!cancel->load()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        reporter.send(ReportFinished{});
        *ended = true;
    };
    services.download_settings.server_host = "downloads.example";
    {
        setup::Setup setup = make_setup();
        frame(setup);
        setup.click(SetupAction::Download);
        frame(setup);
        setup.click(SetupAction::AgreeDownload);
        frame(setup);
        ASSERT_TRUE(std::holds_alternative<DownloadingState>(setup.state()));
        // The frame only starts the worker, so the test waits until its flag appears. The lock
        // ends with the loop's body, before the sleep, which leaves the worker room to take the
        // mutex.
        for (bool started = false; !started; std::this_thread::sleep_for(std::chrono::milliseconds(1))) {
            std::lock_guard lock(work->mutex);
            started = work->download_cancel != nullptr;
        }
        EXPECT_FALSE(work->download_cancel->load());
    }
    // The setup went out of scope with the block above, and that alone must have set the flag; no
    // button was pressed. The wait that follows lets the worker leave its body before the test
    // ends.
    EXPECT_TRUE(work->download_cancel->load());
    while (!*ended) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // A second setup downloads under a flag of its own.
    EXPECT_FALSE(services.download_settings.cancel->load());
}

TEST_F(SetupFlow, AWorkerThatEndsWithoutFinishedGivesAnError) {
    // This body writes everything a good conversion would and still never sends Finished, so files
    // in place are not taken as success.
    converter_body = [](const ConvertSettings& settings, const Reporter& reporter) {
        write_converted(settings.project_dir);
        reporter.send(ReportLine{"Shared files", MessageKind::Title});
    };
    download_body = [](const std::filesystem::path&, const Reporter& reporter) {
        reporter.send(ReportLine{"Downloading", MessageKind::Title});
    };
    add_scene("frontend", true);
    services.download_settings.server_host = "downloads.example";
    folder_choices.push_back({FolderChoice::Kind::Chosen, legacy_folder()});
    setup::Setup setup = make_setup();
    frame(setup);
    setup.click(SetupAction::SteamFiles);
    frame(setup);
    setup.click(SetupAction::ChooseFolder);
    const LogWatch watch;
    frame(setup);
    answer_dialog(setup);
    // No scene comes back even though the front end is loaded, because a stopped job must not lead
    // into the game.
    EXPECT_FALSE(run_job(setup));
    const std::string log = (project / "assets" / "convert.log").generic_string();
    const auto* error = std::get_if<ErrorState>(&setup.state());
    ASSERT_TRUE(error);
    EXPECT_EQ(error->message, "The converter stopped without finishing. See " + log);
    EXPECT_TRUE(watch.saw(tavik::LogLevel::Error, "setup: the converter stopped without finishing - see " + log));
    // The success line has to be absent as well, so the log never tells of both outcomes for one
    // job.
    EXPECT_FALSE(watch.saw(tavik::LogLevel::Success, "setup: converted"));
    EXPECT_EQ(file_text(log), "# Shared files");
    EXPECT_EQ(labels(setup), (std::vector<std::string>{"Try again", "Choose folder...", "Back", "Quit"}));

    // The same setup goes on from the error to a second job, which must start without anything
    // left of the first.
    setup.click(SetupAction::Back);
    frame(setup);
    setup.click(SetupAction::Download);
    frame(setup);
    setup.click(SetupAction::AgreeDownload);
    frame(setup);
    run_job(setup);
    // The pointer is fetched again because the state has been replaced several times since, and
    // the old one no longer points to a living object.
    error = std::get_if<ErrorState>(&setup.state());
    ASSERT_TRUE(error);
    // The worker sent no error line, so there is nothing to quote and a fixed text stands in its
    // place.
    EXPECT_EQ(error->message, "Download failed: the download stopped");
}

// A conversion that failed ends in an error that names its first error: one
// whose front end lies where the converter does not write it, and one on a
// full disk, whose front end's scene is written but whose record is not (the
// screen names the first write error and its file, in full, not a missing scene).
TEST_F(SetupFlow, AFailedConversionEndsInAnErrorNamingItsFirstError) {
    struct Case {
        const char* what;
        // A plain function pointer takes only lambdas without captures, so the bodies build their
        // paths from the settings they are given.
        void (*convert)(const ConvertSettings&, const Reporter&);
        std::string message;  // before " See <log>"
        const char* logged;
    };
    // This must match, letter for letter, the first of the three lines that the second case sends.
    const std::string full_disk = "cannot write " + (project / "assets/levels/garden1/garden1.glb").generic_string() +
                                  ": No space left on device";
    const Case cases[] = {
        {"no front end",
         [](const ConvertSettings& settings, const Reporter& reporter) {
             // The scene lies under assets and not in the project folder itself, so it does not
             // count as the front end.
             write_text(settings.project_dir / "assets" / "frontend.scene", "{}");
             reporter.send(ReportLine{"levels failed", MessageKind::Error});
             reporter.send(ReportFinished{});
         },
         "The menu was not converted (0 warnings, 1 errors). The first error: levels failed.",
         "setup: no frontend.scene after the conversion"},
        {"a full disk",
         [](const ConvertSettings& settings, const Reporter& reporter) {
             write_text(settings.project_dir / "frontend.scene", R"({"name": "frontend", "objects": []})");
             // Three error lines give the "3 errors" of the message. The missing record,
             // convert.json, comes last, so quoting the last error, as a download does, would name
             // the wrong file.
             for (const char* file : {"levels/garden1/garden1.glb", "cars/rc_sedan/rc_sedan.glb", "convert.json"}) {
                 reporter.send(ReportLine{fmt::format("cannot write {}: No space left on device",
                                                      (settings.assets_dir / file).generic_string()),
                                          MessageKind::Error});
             }
             reporter.send(ReportFinished{});
         },
         "The conversion failed (0 warnings, 3 errors). The first error: " + full_disk + ".",
         "setup: the conversion left no record of what it converted"},
    };
    steam_folder = legacy_folder();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Emptying the folder keeps the scenes and the log of one case from deciding the next.
        std::filesystem::remove_all(project);
        std::filesystem::create_directories(project);
        converter_body = c.convert;
        setup::Setup setup = make_setup();
        frame(setup);
        setup.click(SetupAction::SteamFiles);
        frame(setup);
        const LogWatch watch;
        run_job(setup);
        const auto* error = std::get_if<ErrorState>(&setup.state());
        ASSERT_TRUE(error);
        EXPECT_EQ(error->message, c.message + " See " + (project / "assets" / "convert.log").generic_string());
        EXPECT_TRUE(watch.saw(tavik::LogLevel::Error, c.logged));
        // No front end was added to the engine either, yet that is only a consequence and must not
        // hide the failed conversion.
        EXPECT_FALSE(watch.saw(tavik::LogLevel::Error, "has no scene 'frontend'"));
        // The screen shows the whole message over its lines.
        std::string shown;
        // The message is broken into lines for the screen, so they are joined with spaces before
        // the search.
        for (const std::string& line : screen_texts(setup).lines) shown += line + " ";
        // The last 20 characters stand for the whole, for instance "rror: levels failed.": if the
        // end is there, the text was not cut short.
        EXPECT_NE(shown.find(c.message.substr(c.message.size() - 20)), std::string::npos) << shown;
        EXPECT_EQ(shown.find("..."), std::string::npos) << shown;
    }
}

// The files are up to date but the engine was given no scene of that name, so the setup ends in an
// error at once and does not wait for a scene that can not load.
TEST_F(SetupFlow, AProjectWithoutAFrontEndSceneEndsInAnError) {
    write_converted(project);
    setup::Setup setup = make_setup();
    frame(setup);
    const auto* error = std::get_if<ErrorState>(&setup.state());
    ASSERT_TRUE(error);
    EXPECT_EQ(error->message, "The project has no scene 'frontend'.");
}

TEST_F(SetupFlow, AChosenFolderWithoutTheGameIsNamedAndTheDialogWaitsForTheButton) {
    folder_choices.push_back({FolderChoice::Kind::Chosen, root / "empty"});
    setup::Setup setup = make_setup();
    frame(setup);
    setup.click(SetupAction::SteamFiles);
    // Five frames are more than the dialog needs to open by itself.
    for (int i = 0; i < 5; ++i) frame(setup);
    answer_dialog(setup);
    // After a wrong folder the same wait must open nothing, or the player would get one dialog
    // after another; the count stays at 1.
    for (int i = 0; i < 5; ++i) frame(setup);
    EXPECT_EQ(dialogs, 1);
    const auto* not_found = std::get_if<NotFoundState>(&setup.state());
    ASSERT_TRUE(not_found);
    EXPECT_EQ(not_found->message, (root / "empty").generic_string() + " has no Dravon files (levels and cars).");
    // A cancelled dialog goes back to the choice.
    setup.click(SetupAction::ChooseFolder);
    const LogWatch watch;
    frame(setup);
    // The only queued choice is used up, so this dialog ends without a folder.
    answer_dialog(setup);
    EXPECT_EQ(dialogs, 2);
    EXPECT_TRUE(std::holds_alternative<ChooseSourceState>(setup.state()));
    EXPECT_TRUE(watch.saw(tavik::LogLevel::Info, "setup: no folder chosen"));
}

TEST_F(SetupFlow, WithoutAFolderDialogThePathIsTypedIn) {
    const auto legacy = legacy_folder();
    // NoDialog means that no dialog could be shown, which is not the same as one that the player
    // cancelled: it opens the entry field and does not go back to the choice.
    folder_choices.push_back({FolderChoice::Kind::NoDialog, {}});
    add_scene("frontend", true);
    setup::Setup setup = make_setup();
    frame(setup);
    setup.click(SetupAction::SteamFiles);
    frame(setup);
    frame(setup);
    frame(setup);
    answer_dialog(setup);
    ASSERT_TRUE(setup.folder_entry());
    // With no buttons on the screen, Enter and Backspace can only be meant for the text.
    EXPECT_TRUE(setup.buttons().empty());
    Signals typed;
    // One letter too many is typed so that a single Backspace has to give exactly the legacy path,
    // and must neither go back nor ask about quitting.
    typed.typed = legacy.string() + "x";
    frame(setup, typed);
    frame(setup, pressed(&Signals::erase));
    EXPECT_EQ(setup.folder_entry(), legacy.string());
    frame(setup, pressed(&Signals::confirm));
    EXPECT_FALSE(setup.folder_entry());
    ASSERT_TRUE(std::holds_alternative<ConvertingState>(setup.state()));
    EXPECT_EQ(std::get<ConvertingState>(setup.state()).job.folder(), legacy);
    EXPECT_EQ(screen_texts(setup).title, "Converting Dravon");
    EXPECT_TRUE(run_job(setup));
}

TEST_F(SetupFlow, EscapeGivesTheFolderEntryUp) {
    folder_choices.push_back({FolderChoice::Kind::NoDialog, {}});
    setup::Setup setup = make_setup();
    frame(setup);
    setup.click(SetupAction::SteamFiles);
    frame(setup);
    // The button opens the dialog without the wait of the automatic one.
    setup.click(SetupAction::ChooseFolder);
    frame(setup);
    answer_dialog(setup);
    ASSERT_TRUE(setup.folder_entry());
    // Escape closes the field and returns to the choice in one step, without the question that it
    // brings up there.
    frame(setup, pressed(&Signals::cancel));
    EXPECT_FALSE(setup.folder_entry());
    EXPECT_TRUE(std::holds_alternative<ChooseSourceState>(setup.state()));
    EXPECT_FALSE(engine.quit_requested());
}

TEST_F(SetupFlow, PlayingTheSampleConvertsItAndRemovesItAfterwards) {
    const std::uint32_t frontend = add_scene("frontend", true);
    setup::Setup setup = make_setup();
    frame(setup);
    setup.click(SetupAction::PlaySample);
    frame(setup);
    ASSERT_TRUE(std::holds_alternative<ConvertingState>(setup.state()));
    // The sample goes through the same conversion as a real installation, from a folder of its own
    // that the setup removes once the job is done.
    EXPECT_EQ(std::get<ConvertingState>(setup.state()).job.folder(), root / "sample");
    EXPECT_EQ(screen_texts(setup).title, "Converting the sample") << "the sample is no Dravon installation";
    EXPECT_EQ(run_job(setup), frontend);
    EXPECT_FALSE(std::filesystem::exists(root / "sample"));
}

}  // namespace
}  // namespace tavik_quil::setup
