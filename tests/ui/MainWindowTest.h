#pragma once

#include <QObject>
#include <memory>

class WindowHarness;

// The main window as a person meets it, loaded offscreen over a real session: the module loads
// without a warning, the menu commands are enabled in the right states, the notice banner keeps
// its two seconds, drops reach the session, the settings sheet opens and closes, and the menus
// follow a dark desktop palette.
class MainWindowTest : public QObject
{
    Q_OBJECT

public:
    MainWindowTest();
    ~MainWindowTest() override;

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void loadsEveryStateWithoutWarnings();
    void newSessionShowsOnlyTheDropZone();
    void menuCommandsFollowTheSession_data();
    void menuCommandsFollowTheSession();
    void menuShowsShortcutsAsCtrl_data();
    void menuShowsShortcutsAsCtrl();
    void ctrlSPressesThePrimaryButtonEveryTime();
    void progressLabel_data();
    void progressLabel();
    void menusLieInsideTheWindowAtEverySize_data();
    void menusLieInsideTheWindowAtEverySize();
    void toastIsDrawnOnceOverTheSettings();
    void toastStaysTwoSecondsThenLeavesAtAClickOrKey();
    void clickOnAButtonActsAndDismisses();
    void drop_data();
    void drop();
    void subtitleOnlyDragDoesNotLightUp_data();
    void subtitleOnlyDragDoesNotLightUp();
    void settingsShortcutOpensGeneralAndEscapeCloses();
    void doneClosesSettings();
    void engineTexts_data();
    void engineTexts();
    void outputRowWithoutAFolder();
    void outsideClickEndsEditing();
    void reviewRequestIsCompletedAtOnce();
    void menusFollowADarkDesktopPalette();

private:
    std::unique_ptr<WindowHarness> m_harness;
};
