/*
 * Prepares or damages the preferences file, builds a SettingsStore on it, and compares what the
 * store reports with what the file then holds. The file is always read through a fresh reader, so
 * a value counts as saved only when it has reached the disk. Building another store on the same
 * file stands for the next launch. The file and the sandbox variable are shared by all tests, so
 * init resets both before each run. The output folder tests also cover the stored bookmark, which
 * has to cope with a folder that is deleted, replaced or not writable.
 */
#include "SettingsStoreTest.h"

#include "FixtureTree.h"
#include "PreferencesTestSupport.h"
#include "SecurityScope.h"
#include "SettingsStore.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTest>
#include <unistd.h>

using namespace PreferencesTestSupport;

namespace {

// What a property holds, as text, so one table can cover properties of every type.
QString describe(const SettingsStore &store, const QString &property)
{
    // Generic because the format and crop getters return different optional types that both offer
    // rawValue. An empty optional becomes "nil" so it can stand in the table.
    const auto optionalText = [](const auto &value) {
        return value ? value->rawValue() : QStringLiteral("nil");
    };
    if (property == QLatin1String("sizeEnabled")) {
        return store.sizeEnabled() ? QStringLiteral("true") : QStringLiteral("false");
    }
    if (property == QLatin1String("targetSizeText")) {
        return store.targetSizeText();
    }
    if (property == QLatin1String("targetSizeUnit")) {
        return store.targetSizeUnit().rawValue();
    }
    if (property == QLatin1String("lastPhotoFormat")) {
        return optionalText(store.lastPhotoFormat());
    }
    if (property == QLatin1String("lastPDFFormat")) {
        return optionalText(store.lastPDFFormat());
    }
    if (property == QLatin1String("lastVideoFormat")) {
        return optionalText(store.lastVideoFormat());
    }
    if (property == QLatin1String("openOutputFolderAfterConvert")) {
        return store.openOutputFolderAfterConvert() ? QStringLiteral("true") : QStringLiteral("false");
    }
    if (property == QLatin1String("combineIntoOneFile")) {
        return store.combineIntoOneFile() ? QStringLiteral("true") : QStringLiteral("false");
    }
    if (property == QLatin1String("removeLocation")) {
        return store.removeLocation() ? QStringLiteral("true") : QStringLiteral("false");
    }
    if (property == QLatin1String("photoCrop")) {
        return store.photoCrop().rawValue();
    }
    if (property == QLatin1String("lastCropRatio")) {
        return optionalText(store.lastCropRatio());
    }
    // No row expects this text, so a property name that is misspelled or not handled above fails
    // its row.
    return QStringLiteral("?");
}

// The text stored under a key, or "absent".
QString storedText(const QString &key)
{
    // A missing key and a stored empty text are different outcomes, and toString alone would give
    // an empty string for both.
    const QVariant value = reader()->value(key);
    return value.isValid() ? value.toString() : QStringLiteral("absent");
}

QString outputBookmarkKey()
{
    return QStringLiteral("outputFolderBookmark");
}

} // namespace

// Qt Test runs this before every test function and every table row, so no row sees what the one
// before it stored. The variable is cleared so that a sandboxed environment cannot change the
// results.
void SettingsStoreTest::init()
{
    removeFile();
    qunsetenv("APP_SANDBOX_CONTAINER_ID");
}

// Runs even when a check fails halfway, so the variable set by the sandbox test cannot leak out.
void SettingsStoreTest::cleanup()
{
    qunsetenv("APP_SANDBOX_CONTAINER_ID");
}

// Every row states two results: what the getter returns after loading and what the file then
// holds. They may differ, since some bad values are only read as a default while others are also
// corrected in the file.
void SettingsStoreTest::storedValuesLoadCorrected_data()
{
    QTest::addColumn<QVariantMap>("stored");
    // The property, which is also the preferences key it is stored under.
    QTest::addColumn<QString>("property");
    QTest::addColumn<QString>("expectedValue");
    QTest::addColumn<QString>("expectedStored");

    // Takes plain literals to keep the rows short. The name is passed through "%s" so that a
    // percent sign in it would not be read as a format.
    const auto add = [](const char *name, QVariantMap stored, const char *property, const char *value,
                        const char *storedText) {
        QTest::addRow("%s", name) << stored << QString::fromLatin1(property) << QString::fromLatin1(value)
                                  << QString::fromLatin1(storedText);
    };
    using Map = QVariantMap;

    // clang-format off
    add("size targeting is off after a restart", Map{{"sizeEnabled", true}}, "sizeEnabled", "false", "false");
    // This setting is written at every launch, so the key exists even after starting from an empty
    // file.
    add("nothing stored still writes sizeEnabled", Map{}, "sizeEnabled", "false", "false");
    // The text does not outlive a launch: it reads as empty and its key is removed from the file.
    add("target size text is dropped", Map{{"targetSizeText", "12.5"}}, "targetSizeText", "", "absent");
    add("unit GB", Map{{"targetSizeUnit", "GB"}}, "targetSizeUnit", "GB", "GB");
    // Units are matched by exact case, so "kb" is unknown and reads as the default MB. The file
    // keeps the unknown text, unlike the photo format rows below.
    add("lower-case kb is megabytes and stays stored", Map{{"targetSizeUnit", "kb"}}, "targetSizeUnit", "MB", "kb");
    add("no unit is megabytes", Map{}, "targetSizeUnit", "MB", "absent");
    add("photo format kept", Map{{"lastPhotoFormat", "png"}}, "lastPhotoFormat", "png", "png");
    // A known format that is not offered for photos is replaced by jpeg, and the file is corrected
    // as well.
    add("video format as photo format becomes the first photo format", Map{{"lastPhotoFormat", "mp4"}},
        "lastPhotoFormat", "jpeg", "jpeg");
    add("tiff as photo format becomes jpeg", Map{{"lastPhotoFormat", "tiff"}}, "lastPhotoFormat", "jpeg", "jpeg");
    // The raw value is "jpeg", so "jpg" names no format at all. The key is then removed and no
    // replacement is chosen.
    add("unknown photo format removes the key", Map{{"lastPhotoFormat", "jpg"}}, "lastPhotoFormat", "nil", "absent");
    add("no photo format stays absent", Map{}, "lastPhotoFormat", "nil", "absent");
    add("pdf is not offered for PDFs", Map{{"lastPDFFormat", "pdf"}}, "lastPDFFormat", "jpeg", "jpeg");
    add("gif for PDFs kept", Map{{"lastPDFFormat", "gif"}}, "lastPDFFormat", "gif", "gif");
    // The video format is not held against an offered list, so a photo format comes back as it was
    // stored.
    add("photo format as video format loads unchanged", Map{{"lastVideoFormat", "png"}}, "lastVideoFormat", "png",
        "png");
    add("unknown video format is nil but not removed", Map{{"lastVideoFormat", "divx"}}, "lastVideoFormat", "nil",
        "divx");
    add("open after convert defaults to true", Map{}, "openOutputFolderAfterConvert", "true", "absent");
    add("open after convert off", Map{{"openOutputFolderAfterConvert", false}}, "openOutputFolderAfterConvert",
        "false", "false");
    add("combine into one file defaults to off", Map{}, "combineIntoOneFile", "false", "absent");
    add("combine into one file remembered", Map{{"combineIntoOneFile", true}}, "combineIntoOneFile", "true",
        "true");
    add("remove location defaults to off", Map{}, "removeLocation", "false", "absent");
    add("remove location remembered", Map{{"removeLocation", true}}, "removeLocation", "true", "true");
    add("remove location as text", Map{{"removeLocation", "true"}}, "removeLocation", "true", "true");
    // Reading an unknown crop as off does not change the file.
    add("unknown crop is off", Map{{"photoCrop", "ratio4x3"}}, "photoCrop", "off", "ratio4x3");
    // A missing last ratio is taken from the active crop and written down at launch.
    add("crop without last ratio writes the ratio", Map{{"photoCrop", "ratio900"}}, "lastCropRatio", "ratio900",
        "ratio900");
    add("stored last ratio wins over the crop", Map{{"photoCrop", "ratio900"}, {"lastCropRatio", "ratio850"}},
        "lastCropRatio", "ratio850", "ratio850");
    // "off" does not count as a ratio to remember, so the active crop replaces it; without an
    // active crop the key is removed, as the next row shows.
    add("last ratio off with a crop takes the crop", Map{{"photoCrop", "oneToOne"}, {"lastCropRatio", "off"}},
        "lastCropRatio", "oneToOne", "oneToOne");
    add("last ratio off without a crop is removed", Map{{"photoCrop", "off"}, {"lastCropRatio", "off"}},
        "lastCropRatio", "nil", "absent");
    add("unknown last ratio without a crop is removed", Map{{"lastCropRatio", "square"}}, "lastCropRatio", "nil",
        "absent");
    // clang-format on
}

void SettingsStoreTest::storedValuesLoadCorrected()
{
    QFETCH(QVariantMap, stored);
    QFETCH(QString, property);
    QFETCH(QString, expectedValue);
    QFETCH(QString, expectedStored);

    // The order matters: the values must be on disk before the store is built, and the file is
    // read last to see what loading did to it.
    seed(stored);
    SettingsStore store;
    QCOMPARE(describe(store, property), expectedValue);
    QCOMPARE(storedText(property), expectedStored);
}

void SettingsStoreTest::garbageValuesLoadAsDefaults()
{
    // The reader is used only to learn where the file lies. Its folder may not exist yet, so it is
    // created before the raw text is written.
    const QString path = reader()->fileName();
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // Written as raw bytes because QSettings would only produce a well-formed file. The lines mix
    // a broken section header, wrong value types, cut-off encodings and keys that are not text;
    // loading must neither crash nor pass any of it on.
    file.write("[General\n"
               "sizeEnabled=maybe\n"
               "targetSizeUnit=MB, GB\n"
               "lastPhotoFormat=@ByteArray(png)\n"
               "lastPDFFormat=@Variant(\\0\\0\\0\\x7f\\xff\\xff)\n"
               "lastVideoFormat=\n"
               "openOutputFolderAfterConvert=banana\n"
               "combineIntoOneFile=sometimes\n"
               "removeLocation=1\n"
               "photoCrop=@Invalid()\n"
               "lastCropRatio=1, 2, 3\n"
               "outputFolderBookmark=not a bookmark\n"
               "\x01\x02\xff\xfe=\x80\n"
               "=\n"
               "[General]\n"
               "targetSizeText=@Variant(\\0\\0)\n");
    // Closing flushes the text, so the store does not meet a half-written file.
    file.close();

    SettingsStore store;
    QCOMPARE(store.sizeEnabled(), false);
    QCOMPARE(store.targetSizeText(), QString());
    QCOMPARE(store.targetSizeUnit(), SizeUnit::megabytes);
    QCOMPARE(store.lastPhotoFormat(), std::nullopt);
    QCOMPARE(store.lastPDFFormat(), std::nullopt);
    QCOMPARE(store.lastVideoFormat(), std::nullopt);
    // Text that is not a boolean counts as no value, so the default holds.
    QCOMPARE(store.openOutputFolderAfterConvert(), true);
    QCOMPARE(store.combineIntoOneFile(), false);
    QCOMPARE(store.removeLocation(), false);
    QCOMPARE(store.photoCrop(), PhotoCrop::off);
    QCOMPARE(store.lastCropRatio(), std::nullopt);
    QCOMPARE(store.outputDisplayPath(), std::nullopt);

    // The store keeps working on top of the damaged file.
    store.setPhotoCrop(PhotoCrop::ratio800);
    QCOMPARE(storedText(QStringLiteral("photoCrop")), QStringLiteral("ratio800"));
}

// Separates two effects of a setter: the value is written on every assignment, but the change
// signal is sent only when the value differs.
void SettingsStoreTest::assignmentsWriteThroughAndNotifyOnChange()
{
    SettingsStore store;
    QSignalSpy sizeSpy(&store, &SettingsStore::sizeEnabledChanged);
    QSignalSpy unitSpy(&store, &SettingsStore::targetSizeUnitChanged);
    QSignalSpy photoSpy(&store, &SettingsStore::lastPhotoFormatChanged);

    // False is already the value after a launch, so no signal may follow.
    store.setSizeEnabled(false);
    QCOMPARE(sizeSpy.count(), 0);
    store.setSizeEnabled(true);
    QCOMPARE(sizeSpy.count(), 1);
    QCOMPARE(storedText(QStringLiteral("sizeEnabled")), QStringLiteral("true"));

    // An assignment of the current value is still written, although nobody is told.
    reader()->remove(QStringLiteral("targetSizeUnit"));
    store.setTargetSizeUnit(SizeUnit::megabytes);
    QCOMPARE(unitSpy.count(), 0);
    QCOMPARE(storedText(QStringLiteral("targetSizeUnit")), QStringLiteral("MB"));
    store.setTargetSizeUnit(SizeUnit::kilobytes);
    QCOMPARE(unitSpy.count(), 1);
    QCOMPARE(storedText(QStringLiteral("targetSizeUnit")), QStringLiteral("KB"));

    store.setLastPhotoFormat(OutputFormat::webp);
    QCOMPARE(storedText(QStringLiteral("lastPhotoFormat")), QStringLiteral("webp"));
    // Setting nothing removes the key and does not store an empty text.
    store.setLastPhotoFormat(std::nullopt);
    QCOMPARE(storedText(QStringLiteral("lastPhotoFormat")), QStringLiteral("absent"));
    // Two changes were made: none to webp, and webp back to none.
    QCOMPARE(photoSpy.count(), 2);

    // The window reads the same values through the meta-object, as raw values.
    store.setPhotoCrop(PhotoCrop::ratio950);
    // Setting the crop also moved the last ratio, so both properties read ratio950. An empty
    // optional, as for the photo format below, reads as an empty string.
    QCOMPARE(store.property("photoCrop").toString(), QStringLiteral("ratio950"));
    QCOMPARE(store.property("lastCropRatio").toString(), QStringLiteral("ratio950"));
    QCOMPARE(store.property("targetSizeUnit").toString(), QStringLiteral("KB"));
    QCOMPARE(store.property("lastPhotoFormat").toString(), QString());
    QCOMPARE(store.property("sizeEnabled").toBool(), true);

    store.setTargetSizeText(QStringLiteral("2,5"));
    store.setOpenOutputFolderAfterConvert(false);
    store.setLastVideoFormat(OutputFormat::mkv);
    store.setLastPDFFormat(OutputFormat::png);
    QSignalSpy placeSpy(&store, &SettingsStore::removeLocationChanged);
    store.setRemoveLocation(true);
    store.setRemoveLocation(true);
    // The second assignment of true changes nothing, so one signal is all that may arrive.
    QCOMPARE(placeSpy.count(), 1);
    QCOMPARE(storedText(QStringLiteral("removeLocation")), QStringLiteral("true"));

    // Reads what the first store left in the file. The size switch was set to true and the size
    // text to "2,5", but both come back at their defaults, while the other choices are kept.
    SettingsStore relaunched;
    QCOMPARE(relaunched.removeLocation(), true);
    QCOMPARE(relaunched.targetSizeUnit(), SizeUnit::kilobytes);
    QCOMPARE(relaunched.openOutputFolderAfterConvert(), false);
    QCOMPARE(relaunched.lastVideoFormat(), OutputFormat(OutputFormat::mkv));
    QCOMPARE(relaunched.lastPDFFormat(), OutputFormat(OutputFormat::png));
    QCOMPARE(relaunched.lastPhotoFormat(), std::nullopt);
    QCOMPARE(relaunched.sizeEnabled(), false);
    QCOMPARE(relaunched.targetSizeText(), QString());
}

// The coupling works one way: choosing a ratio also records it as the last ratio, but turning the
// crop off leaves that record alone, so the earlier choice can be offered again.
void SettingsStoreTest::cropCoupling()
{
    SettingsStore store;
    QSignalSpy ratioSpy(&store, &SettingsStore::lastCropRatioChanged);

    store.setPhotoCrop(PhotoCrop::ratio850);
    QCOMPARE(store.lastCropRatio(), PhotoCrop(PhotoCrop::ratio850));
    QCOMPARE(storedText(QStringLiteral("lastCropRatio")), QStringLiteral("ratio850"));
    QCOMPARE(ratioSpy.count(), 1);

    store.setPhotoCrop(PhotoCrop::off);
    QCOMPARE(storedText(QStringLiteral("photoCrop")), QStringLiteral("off"));
    QCOMPARE(store.lastCropRatio(), PhotoCrop(PhotoCrop::ratio850));
    QCOMPARE(storedText(QStringLiteral("lastCropRatio")), QStringLiteral("ratio850"));
    // Still the one signal from choosing ratio850, as switching the crop off did not touch the
    // last ratio.
    QCOMPARE(ratioSpy.count(), 1);

    // Off is no ratio, so assigning it clears the record just as nullopt does.
    store.setLastCropRatio(PhotoCrop::off);
    QCOMPARE(storedText(QStringLiteral("lastCropRatio")), QStringLiteral("absent"));

    // A ratio is stored again first; otherwise the key would be absent already and clearing it
    // would prove nothing.
    store.setLastCropRatio(PhotoCrop::oneToOne);
    QCOMPARE(storedText(QStringLiteral("lastCropRatio")), QStringLiteral("oneToOne"));
    store.setLastCropRatio(std::nullopt);
    QCOMPARE(storedText(QStringLiteral("lastCropRatio")), QStringLiteral("absent"));
    QCOMPARE(store.lastCropRatio(), std::nullopt);
}

void SettingsStoreTest::fileStaysOwnerOnly()
{
    {
        SettingsStore store;
        // The file already exists here, because building the store writes the size switch. It must
        // be private from that first write on.
        QCOMPARE(fileMode(), 0600);
        store.setTargetSizeText(QStringLiteral("10"));
        store.setPhotoCrop(PhotoCrop::ratio800x1100);
        // Saving can replace the file with a new one, so the mode is checked again after
        // assignments and not just after creation.
        QCOMPARE(fileMode(), 0600);
    }

    // A file that was left readable by others is narrowed again at the next launch.
    QVERIFY(QFile::setPermissions(reader()->fileName(), QFile::ReadOwner | QFile::WriteOwner |
                                                            QFile::ReadGroup | QFile::ReadOther));
    SettingsStore store;
    QCOMPARE(fileMode(), 0600);
    store.setSizeEnabled(true);
    QCOMPARE(fileMode(), 0600);
}

void SettingsStoreTest::outputFolderSurvivesRestart()
{
    const QString folder = FixtureTree::freshFolder(QStringLiteral("output"));
    {
        SettingsStore store;
        QCOMPARE(store.outputDisplayPath(), std::nullopt);
        QSignalSpy pathSpy(&store, &SettingsStore::outputDisplayPathChanged);
        // The added "/./" shows that the path is tidied before it is kept: all three getters below
        // return the folder without it.
        store.saveOutputFolder(folder + QStringLiteral("/./"));
        QCOMPARE(store.outputDisplayPath(), folder);
        QCOMPARE(store.accessedOutputURL(), folder);
        QCOMPARE(store.resolvedOutputURL(), folder);
        QCOMPARE(pathSpy.count(), 1);
        QCOMPARE(fileMode(), 0600);
    }
    // The folder must come back from the stored bookmark alone, as nothing is saved in this store.
    SettingsStore relaunched;
    QCOMPARE(relaunched.outputDisplayPath(), folder);
    QCOMPARE(relaunched.resolvedOutputURL(), folder);
}

void SettingsStoreTest::deletedOutputFolderKeepsItsBookmark()
{
    const QString folder = FixtureTree::freshFolder(QStringLiteral("output"));
    {
        SettingsStore store;
        store.saveOutputFolder(folder);
    }
    // Keeps the raw bookmark bytes to show later that a failed lookup left them unchanged.
    const QByteArray bookmark = reader()->value(outputBookmarkKey()).toByteArray();
    QVERIFY(!bookmark.isEmpty());
    QVERIFY(QDir(folder).removeRecursively());

    SettingsStore relaunched;
    QCOMPARE(relaunched.outputDisplayPath(), std::nullopt);
    QCOMPARE(relaunched.resolvedOutputURL(), std::nullopt);
    // A bookmark that cannot be resolved is neither removed nor rewritten. Dropping it here would
    // lose the folder for good, even if it came back.
    QCOMPARE(reader()->value(outputBookmarkKey()).toByteArray(), bookmark);

    // Once the folder is back, the kept bookmark finds it again.
    QVERIFY(QDir().mkpath(folder));
    // The same store is asked again, so an earlier miss must not be remembered as final.
    QCOMPARE(relaunched.resolvedOutputURL(), folder);
    QCOMPARE(relaunched.outputDisplayPath(), folder);
}

void SettingsStoreTest::replacedOutputFolderIsBookmarkedAgain()
{
    const QString folder = FixtureTree::freshFolder(QStringLiteral("output"));
    {
        SettingsStore store;
        store.saveOutputFolder(folder);
    }
    const QByteArray bookmark = reader()->value(outputBookmarkKey()).toByteArray();
    // A placeholder keeps the old inode in use, so the new folder cannot get the same number.
    QVERIFY(QDir().rename(folder, folder + QStringLiteral("-old")));
    QVERIFY(QDir().mkpath(folder));

    // The path is the same but the folder behind it is another one. The store accepts it and must
    // write a bookmark that fits the new folder.
    SettingsStore relaunched;
    QCOMPARE(relaunched.outputDisplayPath(), folder);
    const QByteArray refreshed = reader()->value(outputBookmarkKey()).toByteArray();
    QVERIFY(!refreshed.isEmpty());
    // Equal bytes would mean that the bookmark still described the renamed folder.
    QVERIFY(refreshed != bookmark);
}

void SettingsStoreTest::sandboxedOutputFolderMustBeWritable()
{
    // Marks the process as sandboxed before the store is built; cleanup removes the variable
    // again.
    qputenv("APP_SANDBOX_CONTAINER_ID", "test");
    const QString writable = FixtureTree::freshFolder(QStringLiteral("writable"));
    // The superuser writes into any folder whatever its mode, but not into /proc.
    const bool isSuperuser = ::geteuid() == 0;
    const QString readOnly =
        isSuperuser ? QStringLiteral("/proc") : FixtureTree::freshFolder(QStringLiteral("read-only"));
    if (!isSuperuser) {
        // Leaves the owner able to list and enter the folder (mode 0500) but not to write into it.
        QVERIFY(QFile::setPermissions(readOnly, QFile::ReadOwner | QFile::ExeOwner));
    }

    SettingsStore store;
    store.saveOutputFolder(writable);
    QCOMPARE(store.outputDisplayPath(), writable);
    // Saving starts access to the folder exactly once, and the store holds on to it while the
    // folder is in use.
    QCOMPARE(SecurityScope::activeCount(writable), 1);
    // Finding out whether the folder is writable must leave nothing behind, so hidden files are
    // listed too.
    QCOMPARE(QDir(writable).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());

    // Choosing an unusable folder does not fall back to the earlier one. Access to the old folder
    // ends, none is kept for the new one, and the stored bookmark is removed, so the store ends up
    // with no output folder.
    store.saveOutputFolder(readOnly);
    QCOMPARE(SecurityScope::activeCount(writable), 0);
    QCOMPARE(SecurityScope::activeCount(readOnly), 0);
    QCOMPARE(store.outputDisplayPath(), std::nullopt);
    QCOMPARE(store.accessedOutputURL(), std::nullopt);
    QCOMPARE(storedText(outputBookmarkKey()), QStringLiteral("absent"));
}
