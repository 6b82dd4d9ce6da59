#pragma once

#include <QObject>
#include <memory>

class FakeAssistant;
class FakePanelPresenter;
class MCPService;
class WindowHarness;

// The settings window's AI connection page as a person meets it: the status block follows the
// assistant service (its switch, summary, error colour and buttons), a copy button says
// "Copied" alone and only for its moment, the granted folders list follows the store, and the
// guide's sections open one by one and start closed each time the sheet opens. Runs over a
// stand-in service, which can show a failed start or a listener on demand.
class SettingsConnectionPageTest : public QObject
{
    Q_OBJECT

public:
    SettingsConnectionPageTest();
    ~SettingsConnectionPageTest() override;

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void statusBlockFollowsTheService_data();
    void statusBlockFollowsTheService();
    void endpointErrorBecomesAnErrorToast();
    void copyingMovesCopiedAndRevertsAfterItsOwnMoment();
    void grantedFoldersListFollowsTheStore();
    void sectionsOpenAloneAndStartClosedEachTime();
    void buttonsReachTheService();

private:
    std::unique_ptr<FakeAssistant> m_assistant;
    std::unique_ptr<WindowHarness> m_harness;
};

// The same page over a real assistant service attached to the window's session: the switch
// stops and restarts the endpoint, the copied URL is the service's, and "Grant Folder…" shows
// the grant panel and lists what it granted.
class SettingsConnectionServiceTest : public QObject
{
    Q_OBJECT

public:
    SettingsConnectionServiceTest();
    ~SettingsConnectionServiceTest() override;

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();

    void switchStopsAndRestartsTheEndpoint();
    void grantFolderShowsThePanelAndListsTheFolder();

private:
    std::shared_ptr<FakePanelPresenter> m_panel;
    std::unique_ptr<MCPService> m_service;
    std::unique_ptr<WindowHarness> m_harness;
    QObject *m_page = nullptr;
};
