/*
 * Checks the requests FolderPicker builds, the results it makes from a panel's answer, and the
 * real file dialog behind it. A pick goes from FolderPicker to a PanelPresenter, whose task yields
 * a list of paths, or nothing when cancelled. Most tests put FakePresenter in that place, and a
 * PanelGate can hold its answer back to keep a panel open. The last two tests use
 * QFileDialogPresenter, first on dialogs that are never shown and then with one that is opened and
 * answered. Whether a panel is open is shared by all pickers, so each test that opens one must
 * also let it finish.
 */
#include "FolderPickerTest.h"

#include "FixtureTree.h"
#include "FolderPicker.h"
#include "MediaKind.h"
#include "QFileDialogPresenter.h"

#include <QApplication>
#include <QCoro/QCoroSignal>
#include <QCoro/QCoroTask>
#include <QFileDialog>
#include <QLabel>
#include <QTest>

namespace {

// Answers every panel with a fixed choice; with a gate, only once the test releases it.
class FakePresenter : public PanelPresenter
{
public:
    // The gate is not owned and may be null. It has to outlive any call that is still waiting on
    // it.
    explicit FakePresenter(std::optional<QStringList> answer, PanelGate *gate = nullptr)
        : m_answer(std::move(answer))
        , m_gate(gate)
    {}

    // Records the request before it waits, so a test can count the panels while one is still held
    // open. The request is taken by value because the coroutine may outlive the caller's own
    // object.
    QCoro::Task<std::optional<QStringList>> present(PanelRequest request) override
    {
        requests.append(request);
        if (m_gate) {
            // Suspends here until the signal is emitted. Without a gate the coroutine runs to its
            // end at once.
            co_await qCoro(m_gate, &PanelGate::released);
        }
        // QCoro moves from an lvalue handed to co_return, so hand it a copy of the answer.
        std::optional<QStringList> answer = m_answer;
        co_return answer;
    }

    QList<PanelRequest> requests;

private:
    std::optional<QStringList> m_answer;
    PanelGate *m_gate;
};

// Finds the visible file dialog among the top-level windows, or returns null, so it can be polled
// until one appears. Checking visibility passes over a dialog that is closed but not yet deleted.
QFileDialog *openDialog()
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (auto *dialog = qobject_cast<QFileDialog *>(widget); dialog && dialog->isVisible()) {
            return dialog;
        }
    }
    return nullptr;
}

} // namespace

void FolderPickerTest::panelsAreSetUp_data()
{
    QTest::addColumn<PanelRequest>("request");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("prompt");
    QTest::addColumn<QString>("message");
    // Files, folders, several, new folder.
    QTest::addColumn<QList<bool>>("flags");

    QTest::addRow("output") << FolderPicker::outputRequest() << "Output Folder"
                            << "Choose"
                            << "Choose a folder for converted files."
                            << QList<bool>{false, true, false, true};
    QTest::addRow("source folder") << FolderPicker::sourceFolderRequest() << "Grant Folder"
                                   << "Grant"
                                   << "Choose a folder an assistant on this computer may read."
                                   << QList<bool>{false, true, false, false};
    QTest::addRow("subtitle") << FolderPicker::subtitleRequest() << "Add Subtitle"
                              << "Add"
                              << "Choose a subtitle file." << QList<bool>{true, false, false, false};
    QTest::addRow("media") << FolderPicker::mediaRequest() << "Add Media"
                           << "Add"
                           << "Drop in photos, videos, PDFs, or folders."
                           << QList<bool>{true, true, true, false};
    QTest::addRow("media folder") << FolderPicker::mediaFolderRequest() << "Add Folder"
                                  << "Add"
                                  << "Choose a folder of photos, videos, or PDFs."
                                  << QList<bool>{false, true, false, false};
}

void FolderPickerTest::panelsAreSetUp()
{
    QFETCH(PanelRequest, request);
    QFETCH(QString, title);
    QFETCH(QString, prompt);
    QFETCH(QString, message);
    QFETCH(QList<bool>, flags);

    QCOMPARE(request.title.english(), title);
    QCOMPARE(request.prompt.english(), prompt);
    QCOMPARE(request.message.english(), message);
    // The extra parentheses keep the commas of the braced list from being read as further macro
    // arguments.
    QCOMPARE((QList<bool>{request.canChooseFiles, request.canChooseDirectories,
                          request.allowsMultipleSelection, request.canCreateDirectories}),
             flags);
    // Two panels limit the file types; every other request must leave the list empty.
    if (title == QLatin1String("Add Subtitle")) {
        QCOMPARE(request.allowedExtensions, (QStringList{"srt", "ass", "ssa", "vtt", "sub", "sbv"}));
    } else if (title == QLatin1String("Add Media")) {
        // Every kind the list accepts, and nothing else.
        for (const char *name : {"a.jpg", "a.heic", "a.mov", "a.mkv", "a.pdf"}) {
            // The lookup uses the lower-case extension without its dot, which is the form the
            // request stores.
            QVERIFY2(request.allowedExtensions.contains(lowercasedExtension(QString::fromLatin1(name))),
                     name);
        }
        QVERIFY(!request.allowedExtensions.contains(QStringLiteral("srt")));
        QVERIFY(request.offersAllFiles);
    } else {
        QCOMPARE(request.allowedExtensions, QStringList{});
    }
}

// One answer of two paths shows the difference between the picks: pickOutput keeps the first, /a,
// while pickMedia returns both.
void FolderPickerTest::answersBecomeResults()
{
    FolderPicker chosen(std::make_shared<FakePresenter>(QStringList{"/a", "/b"}));
    QCOMPARE(QCoro::waitFor(chosen.pickOutput()), QStringLiteral("/a"));
    QVERIFY(!FolderPicker::isPresenting());
    QCOMPARE(QCoro::waitFor(chosen.pickMedia()), (QStringList{"/a", "/b"}));

    FolderPicker cancelled(std::make_shared<FakePresenter>(std::nullopt));
    QCOMPARE(QCoro::waitFor(cancelled.pickSubtitle()), std::nullopt);
    QCOMPARE(QCoro::waitFor(cancelled.pickSourceFolder()), std::nullopt);
    // A cancelled media pick is an empty list, whereas the picks of a single path give nullopt.
    QCOMPARE(QCoro::waitFor(cancelled.pickMedia()), QStringList());
    QVERIFY(!FolderPicker::isPresenting());
}

void FolderPickerTest::secondPanelWhileOneIsOpenReturnsAtOnce()
{
    // Declared before the presenter and the pickers, so it is destroyed after them and the raw
    // pointer stays valid.
    PanelGate gate;
    auto presenter = std::make_shared<FakePresenter>(QStringList{"/chosen"}, &gate);
    FolderPicker picker(presenter);
    // A second picker shows that the limit of one panel holds across pickers and not just within
    // one object.
    FolderPicker otherPicker(presenter);

    // QCoro tasks start running when called, so the panel counts as open as soon as this returns,
    // although the answer is still pending.
    QCoro::Task<std::optional<QString>> first = picker.pickOutput();
    QVERIFY(FolderPicker::isPresenting());
    QVERIFY(!first.isReady());

    QCoro::Task<QStringList> media = otherPicker.pickMedia();
    // The refused call never suspends: its task is already finished and holds the same result as a
    // cancelled panel.
    QVERIFY(media.isReady());
    QCOMPARE(QCoro::waitFor(std::move(media)), QStringList());
    QCoro::Task<std::optional<QString>> subtitle = picker.pickSubtitle();
    QVERIFY(subtitle.isReady());
    QCOMPARE(QCoro::waitFor(std::move(subtitle)), std::nullopt);
    // Only the first pick reached the presenter; the two refused ones never asked it for a panel.
    QCOMPARE(presenter->requests.size(), 1);

    Q_EMIT gate.released();
    // A task can only be moved, and waiting on it takes it over, so it must not be used
    // afterwards.
    QCOMPARE(QCoro::waitFor(std::move(first)), QStringLiteral("/chosen"));
    QVERIFY(!FolderPicker::isPresenting());
}

void FolderPickerTest::fileDialogIsConfiguredFromTheRequest()
{
    QFileDialog output;
    QFileDialogPresenter::configure(output, FolderPicker::outputRequest());
    QCOMPARE(output.windowTitle(), QStringLiteral("Output Folder"));
    QCOMPARE(output.labelText(QFileDialog::Accept), QStringLiteral("Choose"));
    QCOMPARE(output.fileMode(), QFileDialog::Directory);
    // ReadOnly is the dialog's switch against creating folders. It is off here because the output
    // request allows new folders, and on for the subtitle panel below.
    QVERIFY(!output.testOption(QFileDialog::ReadOnly));

    QFileDialog subtitle;
    QFileDialogPresenter::configure(subtitle, FolderPicker::subtitleRequest());
    QCOMPARE(subtitle.fileMode(), QFileDialog::ExistingFile);
    QVERIFY(subtitle.testOption(QFileDialog::ReadOnly));
    QCOMPARE(subtitle.nameFilters(), QStringList{"*.srt *.ass *.ssa *.vtt *.sub *.sbv"});
    const QLabel *message = subtitle.findChild<QLabel *>(QStringLiteral("kestravaPanelMessage"));
    QVERIFY(message);
    QCOMPARE(message->text(), QStringLiteral("Choose a subtitle file."));

    QFileDialog media;
    QFileDialogPresenter::configure(media, FolderPicker::mediaRequest());
    QCOMPARE(media.fileMode(), QFileDialog::ExistingFiles);
    const QStringList filters = media.nameFilters();
    // The media request offers all files, which adds a second filter after the one for the known
    // types. The subtitle panel has a single filter.
    QCOMPARE(filters.size(), 2);
    QVERIFY(filters.first().startsWith(QStringLiteral("Photos, videos and PDFs (*.jpg *.jpeg ")));
    QVERIFY(filters.first().contains(QStringLiteral(" *.mp4 ")));
    QVERIFY(filters.first().endsWith(QStringLiteral(" *.pdf)")));
    QCOMPARE(filters.last(), QStringLiteral("All files (*)"));

    QFileDialog folder;
    QFileDialogPresenter::configure(folder, FolderPicker::mediaFolderRequest());
    QCOMPARE(folder.fileMode(), QFileDialog::Directory);
    QCOMPARE(folder.windowTitle(), QStringLiteral("Add Folder"));
}

void FolderPickerTest::fileDialogAnswersTheWaitingTask()
{
    const QString folder = FixtureTree::freshFolder(QStringLiteral("picked"));
    FolderPicker picker(std::make_shared<QFileDialogPresenter>());

    QCoro::Task<std::optional<QString>> cancelled = picker.pickSourceFolder();
    // Keeps the event loop running until the dialog shows, since it need not be open when the pick
    // returns.
    QTRY_VERIFY(openDialog());
    QVERIFY(!openDialog()->isModal());
    openDialog()->reject();
    QCOMPARE(QCoro::waitFor(std::move(cancelled)), std::nullopt);

    QCoro::Task<std::optional<QString>> chosen = picker.pickOutput();
    QTRY_VERIFY(openDialog());
    QFileDialog *dialog = openDialog();
    QCOMPARE(dialog->windowTitle(), QStringLiteral("Output Folder"));
    // The choice has to be made before accepting, because accept reports what is selected at that
    // moment.
    dialog->selectFile(folder);
    // The dialog's own accept, as its button would call it.
    static_cast<QDialog *>(dialog)->accept();
    QCOMPARE(QCoro::waitFor(std::move(chosen)), folder);
    QVERIFY(!FolderPicker::isPresenting());
}
