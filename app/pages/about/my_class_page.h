// SPDX-License-Identifier: MIT
// The player's class, reached from the profile screen. A signed-in player in a class sees its name
// and the teacher's, and may leave it (after a question); one in no class types the teacher's
// join code (through the input sheet) and joins; a player without account reads why they cannot
// join and may make an account. The screen follows the class as it changes.
#pragma once

#include "components/form/submit_guard.h"
#include "components/main_scaffold.h"
#include "platform/observable.h"

class ActionButton;
class IconButton;
class InputField;
class QGraphicsRectItem;
class TapArea;
class TextItem;

class MyClassPage : public MainScaffold {
    Q_OBJECT
public:
    enum class State { WithoutAccount, NoClass, InClass };

    explicit MyClassPage(QWidget* parent = nullptr);

    State state() const { return m_state; }

    // Asks for the code with the input sheet.
    void askForCode();
    // Joins with the code typed; an empty code is refused on the screen, a wrong one by the server.
    void join();
    // Asks first, then leaves the class.
    void handleLeave();

    TextItem* note() const { return m_note; }
    InputField* codeField() const { return m_codeField; }
    ActionButton* joinButton() const { return m_joinButton; }
    TextItem* classNameValue() const { return m_className; }
    TextItem* teacherValue() const { return m_teacher; }
    TapArea* leaveLink() const { return m_leaveLink; }
    TapArea* makeAccountLink() const { return m_makeAccountLink; }
    IconButton* backButton() const { return m_back; }

private:
    void rebuild();
    void buildWithoutAccount();
    void buildNoClass();
    void buildInClass();
    TextItem* addNote(const QString& text, qreal top);
    void leave();

    State m_state = State::WithoutAccount;
    QGraphicsRectItem* m_content = nullptr;
    TextItem* m_note = nullptr;
    InputField* m_codeField = nullptr;
    ActionButton* m_joinButton = nullptr;
    TextItem* m_className = nullptr;
    TextItem* m_teacher = nullptr;
    TapArea* m_leaveLink = nullptr;
    TapArea* m_makeAccountLink = nullptr;
    IconButton* m_back = nullptr;
    Subscription m_classChanges;
    SubmitGuard m_action;
};
