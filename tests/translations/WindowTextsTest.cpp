/*
 * Puts the application window into one state after another, at two window sizes, and fails when a
 * text is untranslated, cut off or drawn over another text. A translation is installed once,
 * before the window is made, and one harness with that window then serves all the rows. The data
 * functions pair a size with a state or a menu; the test functions bring the window there, let it
 * settle, keep a picture and ask problems() for a verdict. That check walks the item tree into a
 * flat list of visible texts, judges them one by one and then in pairs. Since the window is
 * shared, init() and cleanup() must bring it back to rest between rows.
 */
#include "WindowTextsTest.h"

#include "ConversionRun.h"
#include "FixtureTree.h"
#include "History.h"
#include "ItemQueue.h"
#include "Journal.h"
#include "Notices.h"
#include "TaskOptions.h"
#include "WindowLanguage.h"
#include "WindowState.h"

#include <QCoro/QCoroTask>
#include <QDir>
#include <QQmlContext>
#include <QQmlExpression>
#include <QQuickItem>
#include <QRegularExpression>
#include <QTest>
#include <functional>

namespace {

// The window's smallest size and the size it opens at.
const QSize kSmallest(720, 480);
const QSize kDefault(920, 640);

// Words the window shows as they are in every language: the files' names, sizes, counts and
// percentages, the output types' and the assistants' names, shortcuts (Qt's own translation writes
// them), the engine's name and version, paths.
bool saidAsItIs(const QString &text)
{
    // The branches carry their own anchors because hasMatch() accepts a match in any part of the
    // text. "12.5 MB" passes by the first branch and "a.jpg" by the second, while the branches for
    // the engine's name and for paths fix just the beginning and let anything follow.
    static const QRegularExpression plain(QStringLiteral(
        R"(^([\d\s.,:%×x·—–→+\-/()]|KB|MB|GB)*$|^[^/]+\.(jpg|png|mp4|pdf)$|^(FFmpeg|Native Linux)\b|^[~/])"
        R"(|^(JPEG|PNG|HEIC|WebP|PDF|GIF|TIFF|BMP|AVIF|MP4|MOV|MKV|WebM|MP3)$|^(Cursor|Claude|Grok Bot)$)"));
    // One modifier at the front is enough: in "Ctrl+Shift+Z" the rest, "Shift+Z", is taken by \S+.
    // A shortcut with a space in it does not match.
    static const QRegularExpression shortcut(QStringLiteral(R"(^(Ctrl|Shift|Alt|Strg|Umschalt)\+\S+$)"));
    return plain.match(text).hasMatch() || shortcut.match(text).hasMatch();
}

// A file name long enough that no row can show it whole.
const QString kLongName = QStringLiteral("Summer evening at the lake with the whole family and the dog.jpg");

// One call puts its files together in one folder, and the paths come back in the order of the
// names.
QStringList writeFiles(const QStringList &names)
{
    const QString folder = FixtureTree::freshFolder(QStringLiteral("texts"));
    QStringList paths;
    for (const QString &name : names) {
        paths.append(FixtureTree::writeFile(folder, name));
    }
    return paths;
}

// Waiting runs an event loop until the ingest task has finished, so the steps after this call,
// such as opening a task, find the files already taken in.
void addAndWait(AppState &session, const QStringList &names)
{
    QCoro::waitFor(session.ingest(writeFiles(names)));
}

// An item's own opacity says nothing of a faded parent, so the values are multiplied up to the
// root: 0.5 inside a parent at 0.1 gives 0.05. A null item gives 1.
qreal shownOpacity(const QQuickItem *item)
{
    qreal opacity = 1.0;
    for (; item; item = item->parentItem()) {
        opacity *= item->opacity();
    }
    return opacity;
}

// Goes by the class name because Qt keeps this class private, and by its beginning so that longer
// names built on it count too. Null gives false, which problems() relies on when it passes in the
// result of layerOf() unchecked.
bool isPopupItem(const QQuickItem *item)
{
    return item && QByteArray(item->metaObject()->className()).startsWith("QQuickPopupItem");
}

// The layer a text is drawn in: the popup it belongs to, the toast card, or the window itself.
// Texts of different layers lie over each other by design.
const QQuickItem *layerOf(const QQuickItem *item)
{
    for (const QQuickItem *up = item; up; up = up->parentItem()) {
        if (isPopupItem(up) || up->objectName() == QLatin1String("toastCard")) {
            return up;
        }
    }
    // Null stands for the window itself, so two texts lying directly in the window compare as
    // being in the same layer.
    return nullptr;
}

// The search starts at the parent, so an item is not its own ancestor, and a null item has none.
bool isAncestor(const QQuickItem *ancestor, const QQuickItem *item)
{
    for (const QQuickItem *up = item ? item->parentItem() : nullptr; up; up = up->parentItem()) {
        if (up == ancestor) {
            return true;
        }
    }
    return false;
}

// Whether an elided text's item, or one of the few around it, shows its whole words in a tooltip.
bool hasToolTipWith(QQuickItem *item, const QString &text)
{
    // The item itself is the first of the five tried, so the search reaches at most its fourth
    // parent.
    int depth = 0;
    for (QQuickItem *up = item; up && depth < 5; up = up->parentItem(), ++depth) {
        // Items that were not created from QML have no context to evaluate in; the search goes on
        // with their parent.
        QQmlContext *context = qmlContext(up);
        if (!context) {
            continue;
        }
        // With the item as its scope, the expression reads the tooltip attached to that very item.
        // Where the name ToolTip cannot be resolved the expression has an error, and the item
        // counts as having no tooltip.
        QQmlExpression expression(context, up, QStringLiteral("ToolTip.text"));
        const QVariant value = expression.evaluate();
        if (!expression.hasError() && value.toString() == text) {
            return true;
        }
    }
    return false;
}

// The item pointer is borrowed from the window's tree, so an entry holds good only while that tree
// stays as it is; problems() collects and uses its entries within one call. Both rectangles are in
// scene coordinates, which lets texts from different parents be compared.
struct ShownText
{
    QQuickItem *item;
    QString text;
    QRectF scene;
    // The part of it the clipping items around it let through.
    QRectF seen;
};

// Narrows the rectangle by one clipping ancestor after another. The item's own clip is left out,
// and a text scrolled wholly out of view ends with an empty rectangle, which collectTexts() then
// drops.
QRectF seenPart(const QQuickItem *item, QRectF rect)
{
    for (const QQuickItem *up = item->parentItem(); up; up = up->parentItem()) {
        if (up->clip()) {
            rect = rect.intersected(up->mapRectToScene(QRectF(0, 0, up->width(), up->height())));
        }
    }
    return rect;
}

// Walks the tree depth first, parents before children. A hidden or nearly transparent item ends
// the walk for its whole subtree, since opacity can only shrink further down.
void collectTexts(QQuickItem *item, std::vector<ShownText> &texts)
{
    if (!item->isVisible() || shownOpacity(item) < 0.05) {
        return;
    }
    // Controls' labels derive from this class and are taken in as well; editable fields do not, so
    // what is typed in them is not judged.
    if (item->inherits("QQuickText")) {
        const QString text = item->property("text").toString();
        const QRectF scene = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
        const QRectF seen = seenPart(item, scene);
        // A text scrolled out of its page's view is not seen until scrolled to.
        if (!text.trimmed().isEmpty() && item->width() > 0 && seen.width() > 1 && seen.height() > 1) {
            texts.push_back({item, text, scene, seen});
        }
    }
    for (QQuickItem *child : item->childItems()) {
        collectTexts(child, texts);
    }
}

// The object name is preferred because it points to one item in the QML; the class name stands in
// where none is set. The text is cut at 80 characters to keep a report line readable.
QString describe(const ShownText &shown)
{
    return QStringLiteral("\"%1\" (%2 at %3,%4 %5x%6)")
        .arg(shown.text.left(80), shown.item->objectName().isEmpty()
                                      ? QString::fromUtf8(shown.item->metaObject()->className())
                                      : shown.item->objectName())
        .arg(shown.scene.x())
        .arg(shown.scene.y())
        .arg(shown.scene.width())
        .arg(shown.scene.height());
}

} // namespace

// The translation must be in place before the harness makes the window, so that the texts are
// already translated when their bindings are first evaluated. A failed comparison returns at once,
// leaving the harness unmade.
void WindowTextsTest::initTestCase()
{
    const QString language = qEnvironmentVariable("KESTRAVA_TEST_LANGUAGE");
    if (language.isEmpty()) {
        QCOMPARE(WindowLanguage::install(QStringLiteral(KESTRAVA_PSEUDO_TRANSLATION)),
                 QStringLiteral("kestrava_pseudo"));
        m_language = QStringLiteral("pseudo");
    } else {
        // The desktop's variables name the language, as a session on that desktop would.
        QCOMPARE(WindowLanguage::install(), language);
        m_language = language;
    }
    m_harness = std::make_unique<WindowHarness>();
    QVERIFY(m_harness->window() != nullptr);
    // What the window warned of while loading is checked here, because init() throws away whatever
    // has gathered before a row starts.
    const QStringList warnings = m_harness->takeWarnings();
    QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join(u'\n')));
}

void WindowTextsTest::init()
{
    m_harness->reset();
    // The sheet takes time to close, and until it has gone problems() would take it for the open
    // sheet and leave out the texts of the window behind it. Hence the wait for its visibility,
    // not just for the state's flag.
    if (m_harness->session().windowState().showHistory()) {
        m_harness->session().windowState().setShowHistory(false);
        QObject *sheet = m_harness->find(QStringLiteral("historySheet"));
        QTRY_VERIFY(sheet && !sheet->property("visible").toBool());
    }
    // The rows of the last state go now, not at some later turn of the loop, so that none is
    // judged beside the new ones.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(m_harness->waitForFrame());
    // Warnings from this preparation are dropped, so that cleanup() judges those of the row
    // itself.
    m_harness->takeWarnings();
}

// The reset comes before the warnings are taken, so a binding that breaks while the state is being
// torn down fails the row too.
void WindowTextsTest::cleanup()
{
    m_harness->reset();
    const QStringList warnings = m_harness->takeWarnings();
    QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join(u'\n')));
}

void WindowTextsTest::cleanupTestCase()
{
    // The window is destroyed here, as the last step of the run, instead of waiting for the test
    // object's own destruction.
    m_harness.reset();
}

// Findings are gathered and not asserted one at a time, so a single run names all the faults of a
// state. The caller gives the row's tag as the prefix of each line.
QStringList WindowTextsTest::problems(const QString &where) const
{
    QQuickWindow *window = m_harness->window();
    std::vector<ShownText> texts;
    collectTexts(window->contentItem(), texts);
    // Under a modal sheet the window behind it is dimmed and out of reach: only the sheet counts.
    const bool sheetOpen = std::any_of(texts.begin(), texts.end(), [](const ShownText &shown) {
        const QQuickItem *layer = layerOf(shown.item);
        // Width tells a sheet from a menu: a popup of 300 pixels or less leaves the window's texts
        // in the check. Once a wider one is open, texts of the window and of the toast card are
        // dropped, while those of any popup stay.
        return isPopupItem(layer) && layer->width() > 300;
    });
    if (sheetOpen) {
        std::erase_if(texts, [](const ShownText &shown) { return !isPopupItem(layerOf(shown.item)); });
    }

    QStringList found;
    const QRectF windowRect(0, 0, window->width(), window->height());
    for (const ShownText &shown : texts) {
        QQuickItem *item = shown.item;
        const bool elides = item->property("elide").toInt() != Qt::ElideNone;
        const bool wraps = item->property("wrapMode").toInt() != 0;
        const qreal contentWidth = item->property("contentWidth").toReal();
        const qreal contentHeight = item->property("contentHeight").toReal();
        // The pseudo-translation puts brackets into what it translates, so a text without "["
        // never went through it, unless it is one of those shown alike in all languages. With a
        // real language there is no such mark, and the check is left out.
        if (m_language == QLatin1String("pseudo") && !shown.text.contains(u'[') && !saidAsItIs(shown.text)) {
            found.append(QStringLiteral("%1: not translated: %2").arg(where, describe(shown)));
        }
        // Without eliding or wrapping, a text simply runs on past its box. One pixel is allowed
        // for rounding: in a box of 100, a content width of 101 passes and 101.5 is reported.
        if (!elides && !wraps && contentWidth > item->width() + 1.0) {
            found.append(QStringLiteral("%1: wider than its box (%2 px): %3")
                             .arg(where)
                             .arg(contentWidth)
                             .arg(describe(shown)));
        }
        if (wraps && item->height() > 0 && contentHeight > item->height() + 1.0) {
            found.append(QStringLiteral("%1: taller than its box (%2 px): %3")
                             .arg(where)
                             .arg(contentHeight)
                             .arg(describe(shown)));
        }
        // The text property keeps the whole string even when the item draws it shortened, so it
        // can be compared with the tooltip word for word.
        if (item->property("truncated").toBool() && !hasToolTipWith(item, shown.text)) {
            found.append(QStringLiteral("%1: cut short without a tooltip: %2").arg(where, describe(shown)));
        }
        QRectF drawn = shown.scene;
        // A text running past its box is judged by the width it really takes, growing from the
        // left edge but to no more than four times the box: for a box of 100, content of 130
        // counts as 130 and content of 900 as 400.
        drawn.setWidth(std::max(drawn.width(), std::min(contentWidth, drawn.width() * 4)));
        // A text in a list or a page that scrolls may lie below the window's edge until scrolled to;
        // across, it must fit.
        bool scrolls = false;
        // Lists and scrolling pages both derive from this class, so one such ancestor at any
        // height is enough.
        for (const QQuickItem *up = item->parentItem(); up && !scrolls; up = up->parentItem()) {
            scrolls = up->inherits("QQuickFlickable");
        }
        // For scrolled texts the vertical range runs from a million above the window's top to a
        // million below it, which in effect lifts that limit and keeps the horizontal one.
        const QRectF allowed = scrolls ? QRectF(0, -1e6, window->width(), 2e6) : windowRect;
        if (!allowed.adjusted(-1, -1, 1, 1).contains(drawn)) {
            found.append(QStringLiteral("%1: outside the window: %2").arg(where, describe(shown)));
        }
        // Inside the control it labels: a button's words stay on the button.
        for (const QQuickItem *up = item->parentItem(); up; up = up->parentItem()) {
            if (up->inherits("QQuickControl")) {
                const QRectF control = up->mapRectToScene(QRectF(0, 0, up->width(), up->height()));
                // Scrolled texts are exempt here as well. The drawn width is used and not the box,
                // so words spilling over the edge of a button count even when their box fits.
                if (!scrolls && !control.adjusted(-1, -1, 1, 1).contains(drawn)) {
                    found.append(QStringLiteral("%1: outside its control: %2").arg(where, describe(shown)));
                }
                // Only the nearest control matters; the larger ones around it are not looked at.
                break;
            }
        }
        for (const QQuickItem *up = item->parentItem(); up; up = up->parentItem()) {
            if (up->clip()) {
                const QRectF clipRect = up->mapRectToScene(QRectF(0, 0, up->width(), up->height()));
                // Reports a text that is partly cut. One wholly outside the clip does not
                // intersect it and passes, and views that scroll are exempt, since cutting texts
                // at their edge is how they work. The search ends at the nearest clipping
                // ancestor, whichever kind it is.
                if (!clipRect.adjusted(-1, -1, 1, 1).contains(drawn) && clipRect.intersects(drawn) &&
                    !up->inherits("QQuickFlickable") && !up->inherits("QQuickItemView")) {
                    found.append(
                        QStringLiteral("%1: clipped by its container: %2").arg(where, describe(shown)));
                }
                break;
            }
        }
    }
    for (size_t i = 0; i < texts.size(); ++i) {
        // Starting after i compares a pair once and keeps a text from being compared with itself.
        for (size_t j = i + 1; j < texts.size(); ++j) {
            const ShownText &a = texts[i];
            const ShownText &b = texts[j];
            // A text nested in another shares its place on purpose, so such pairs are passed over,
            // as are pairs from different layers.
            if (layerOf(a.item) != layerOf(b.item) || isAncestor(a.item, b.item) ||
                isAncestor(b.item, a.item)) {
                continue;
            }
            const auto inked = [](const ShownText &shown) {
                // The ink of a text lies where its lines are, not in the rest of a taller box.
                const qreal width =
                    std::min(shown.scene.width(), shown.item->property("contentWidth").toReal());
                const qreal height =
                    std::min(shown.scene.height(), shown.item->property("contentHeight").toReal());
                const int align = shown.item->property("horizontalAlignment").toInt();
                qreal x = shown.scene.x();
                // For a box 200 wide at x 10 with content 80 wide, centring moves the ink to x 70
                // and right alignment to x 130; otherwise it stays at 10. The vertical case below
                // works the same way.
                if (align & Qt::AlignHCenter) {
                    x += (shown.scene.width() - width) / 2;
                } else if (align & Qt::AlignRight) {
                    x += shown.scene.width() - width;
                }
                qreal y = shown.scene.y();
                const int valign = shown.item->property("verticalAlignment").toInt();
                if (valign & Qt::AlignVCenter) {
                    y += (shown.scene.height() - height) / 2;
                } else if (valign & Qt::AlignBottom) {
                    y += shown.scene.height() - height;
                }
                return QRectF(x, y, width, height);
            };
            // Both inks are first cut to what their clipping ancestors let through, so a row
            // scrolled away beneath a heading does not count as lying over it.
            const QRectF overlap = inked(a).intersected(a.seen).intersected(inked(b).intersected(b.seen));
            // The overlap must exceed two pixels in both directions, which lets closely set
            // neighbours touch.
            if (overlap.width() > 2 && overlap.height() > 2) {
                found.append(QStringLiteral("%1: %2 lies over %3").arg(where, describe(a), describe(b)));
            }
        }
    }
    return found;
}

// Pictures are kept only when the environment names a folder for them; otherwise the call does
// nothing.
void WindowTextsTest::keepScreenshot(const QString &name) const
{
    const QString folder = qEnvironmentVariable("KESTRAVA_WINDOW_SHOTS");
    if (folder.isEmpty()) {
        return;
    }
    // Saving an image does not create missing folders, so the path is made first.
    QDir().mkpath(folder);
    // The language leads the name, so runs in several languages can share a folder:
    // "pseudo-drop-zone-920x640.png" is the first state at the default size.
    m_harness->window()->grabWindow().save(
        QDir(folder).filePath(m_language + u'-' + name + QStringLiteral(".png")));
}

void WindowTextsTest::everyTextFitsAndIsTranslated_data()
{
    using Setup = std::function<void(AppState &)>;
    QTest::addColumn<QSize>("size");
    // The setup travels in the table as a function and is run later by the test, after the resize.
    // QFETCH needs the very type given here, which is why both functions declare the same alias.
    QTest::addColumn<Setup>("setup");

    // The lambdas below capture this list by value, because they are called after this function
    // has returned. The long name is there to make rows shorten it, which puts the tooltip check
    // to work.
    const QStringList photos{QStringLiteral("a.jpg"), QStringLiteral("b.png"), kLongName};
    const std::vector<std::pair<const char *, Setup>> states{
        {"drop zone", [](AppState &) {}},
        {"tasks", [photos](AppState &session) { addAndWait(session, photos); }},
        {"convert",
         [photos](AppState &session) {
             addAndWait(session, photos);
             session.openTask(WorkTask::convert);
             // A type that keeps no photo details brings its note beside the menu.
             session.options().setSelectedFormat(*OutputFormat::fromRawValue(QStringLiteral("bmp")));
         }},
        {"convert to pdf",
         [photos](AppState &session) {
             addAndWait(session, photos);
             session.openTask(WorkTask::convert);
             session.options().setSelectedFormat(*OutputFormat::fromRawValue(QStringLiteral("pdf")));
         }},
        {"reduce size",
         [photos](AppState &session) {
             addAndWait(session, photos);
             session.openTask(WorkTask::reduceSize);
         }},
        {"crop",
         [photos](AppState &session) {
             addAndWait(session, photos);
             session.openTask(WorkTask::crop);
         }},
        {"rename",
         [photos](AppState &session) {
             addAndWait(session, photos);
             session.openTask(WorkTask::rename);
         }},
        {"duplicates",
         [photos](AppState &session) {
             addAndWait(session, photos);
             session.openTask(WorkTask::removeDuplicates);
         }},
        {"video tasks", [](AppState &session) { addAndWait(session, {QStringLiteral("clip.mp4")}); }},
        {"subtitles",
         [](AppState &session) {
             addAndWait(session, {QStringLiteral("clip.mp4"), QStringLiteral("film.mp4")});
             session.openTask(WorkTask::addSubtitle);
         }},
        {"music",
         [](AppState &session) {
             addAndWait(session, {QStringLiteral("clip.mp4")});
             session.openTask(WorkTask::extractMusic);
         }},
        {"video size",
         [](AppState &session) {
             addAndWait(session, {QStringLiteral("clip.mp4")});
             session.openTask(WorkTask::reduceSize);
         }},
        {"combine pdfs",
         [](AppState &session) {
             addAndWait(session, {QStringLiteral("report.pdf"), QStringLiteral("notes.pdf")});
             session.openTask(WorkTask::combinePDFs);
         }},
        {"converting",
         [photos](AppState &session) {
             addAndWait(session, photos);
             session.openTask(WorkTask::convert);
             // The run's state is set directly, so the progress stands at 0.4 while the texts are
             // judged and does not move on with real work.
             session.run().setConverting(true);
             session.run().setOverallProgress(0.4);
         }},
        {"finished",
         [photos](AppState &session) {
             addAndWait(session, photos);
             session.openTask(WorkTask::convert);
             session.run().setLastFinishedTask(WorkTask::convert);
         }},
        {"notice",
         [photos](AppState &session) {
             addAndWait(session, photos);
             session.openTask(WorkTask::convert);
             session.notices().showToast(Phrase::text("Notice", "Choose an output file type first."), true);
         }},
        {"notice with undo",
         [photos](AppState &session) {
             addAndWait(session, photos);
             // A count other than one brings up the plural wording, with the 3 in place of %n.
             session.notices().showToast(Phrase::counted("Notice", "Saved %n files next to the originals.",
                                                         "Saved 1 file next to the originals.", 3),
                                         false, 1);
         }},
        {"settings",
         [](AppState &session) {
             session.windowState().setShowSettings(true);
             session.windowState().setSettingsPage(SettingsPage::general);
         }},
        {"assistant settings",
         [](AppState &session) {
             session.windowState().setShowSettings(true);
             session.windowState().setSettingsPage(SettingsPage::connection);
         }},
        {"history", [](AppState &session) { session.windowState().setShowHistory(true); }},
        {"history with changes",
         [](AppState &session) {
             // A journal of its own, holding a removal of three copies into the test's own Trash.
             auto journal = std::make_shared<Journal>(FixtureTree::freshFolder(QStringLiteral("journal")));
             session.history().setJournal(journal);
             History &history = session.history();
             // The moves below are recorded under the operation begun here, so it must be opened
             // before them and finished after them, with a count that matches the three files.
             const std::optional<qint64> removal =
                 history.beginOperation(Journal::Operation{OperationKind::removal, {}, {}, {}});
             for (const QString &copy :
                  writeFiles({QStringLiteral("a copy.jpg"), QStringLiteral("b copy.jpg"),
                              QStringLiteral("c copy.jpg")})) {
                 history.moveToTrash(removal, copy);
             }
             history.finishOperation(removal, 3);
             // The sheet is opened last, when the finished removal is already in the journal for
             // it to show.
             session.windowState().setShowHistory(true);
         }},
    };
    for (const QSize size : {kDefault, kSmallest}) {
        for (const auto &[name, setup] : states) {
            // The tag, such as "drop zone 920x640", also heads the report lines and names the
            // picture, so it has to differ from row to row.
            QTest::addRow("%s %dx%d", name, size.width(), size.height()) << size << setup;
        }
    }
}

void WindowTextsTest::everyTextFitsAndIsTranslated()
{
    using Setup = std::function<void(AppState &)>;
    QFETCH(QSize, size);
    QFETCH(Setup, setup);

    m_harness->window()->resize(size);
    setup(m_harness->session());
    // Sheets and the toast slide in; their texts are judged where they come to rest.
    QTest::qWait(500);
    QVERIFY(m_harness->waitForFrame());
    const QString where = QString::fromUtf8(QTest::currentDataTag());
    // The picture is taken before the verdict, so a failing state leaves one too.
    keepScreenshot(QString(where).replace(u' ', u'-'));
    const QStringList found = problems(where);
    QVERIFY2(found.isEmpty(), qPrintable(found.join(u'\n')));
}

void WindowTextsTest::menusFitAndAreTranslated_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QString>("menu");
    for (const QSize size : {kDefault, kSmallest}) {
        for (const char *menu : {"File", "Edit", "Window", "row"}) {
            QTest::addRow("%s %dx%d", menu, size.width(), size.height()) << size << QString::fromUtf8(menu);
        }
    }
}

// Opens one menu over a window that already holds files, and judges its texts together with those
// of the window behind it, unless a popup is wide enough to count as a sheet.
void WindowTextsTest::menusFitAndAreTranslated()
{
    QFETCH(QSize, size);
    QFETCH(QString, menu);

    m_harness->window()->resize(size);
    addAndWait(m_harness->session(), {QStringLiteral("a.jpg"), QStringLiteral("clip.mp4")});
    // The notice of the skipped video slides in first.
    QTest::qWait(500);
    QObject *shown = nullptr;
    if (menu == QLatin1String("row")) {
        shown = m_harness->find(QStringLiteral("rowMenu"));
    } else {
        // The menu bar's menus, found by their place: the first is File.
        auto *bar = m_harness->window()->property("menuBar").value<QObject *>();
        QVERIFY(bar);
        // Titles are translated and cannot be searched for, so the untranslated name in the row is
        // turned into a position: "Edit" becomes 1. This list must follow the order of the menus
        // in the bar.
        const int index =
            QStringList{QStringLiteral("File"), QStringLiteral("Edit"), QStringLiteral("Window")}.indexOf(
                menu);
        QList<QObject *> menus;
        for (QObject *child : bar->findChildren<QObject *>(Qt::FindDirectChildrenOnly)) {
            if (child->inherits("QQuickMenu")) {
                menus.append(child);
            }
        }
        // Guards the access below, which would be out of range if the bar held fewer menus than
        // expected.
        QVERIFY(index < menus.size());
        shown = menus.at(index);
    }
    QVERIFY(shown);
    QVERIFY(QMetaObject::invokeMethod(shown, "open"));
    // This property turns true only once the opening transition has ended, so the texts are
    // measured at rest.
    QTRY_VERIFY(shown->property("opened").toBool());
    QVERIFY(m_harness->waitForFrame());
    const QString where = QString::fromUtf8(QTest::currentDataTag());
    keepScreenshot(QStringLiteral("menu-") + QString(where).replace(u' ', u'-'));
    const QStringList found = problems(where);
    // The menu is closed before the verdict, because a failing QVERIFY2 returns at once and would
    // leave it open for the next row.
    QMetaObject::invokeMethod(shown, "close");
    QTRY_VERIFY(!shown->property("visible").toBool());
    QVERIFY2(found.isEmpty(), qPrintable(found.join(u'\n')));
}
