// SPDX-License-Identifier: MIT
// Reads the quiz's question aloud for children who are still learning to read: the speaker button
// on the card's header reads the question, then each answer with its letter ("A: …"), in the
// game's language; a second tap stops it. Reading stops when the question changes or the quiz
// closes. With the "Read questions aloud" switch on, each new question is read by itself. The
// button is there only while the engine can speak.
#pragma once

#include <memory>

#include <QObject>

#include "objects/data_animal.h"
#include "platform/observable.h"
#include "platform/speech_engine.h"

class PictureItem;
class QuizCard;
class QWidget;
class TapArea;

class QuestionReader : public QObject {
public:
    // Observes `question` on `card`, of the quiz `page`.
    QuestionReader(QuizCard& card, Observable<bf::QuestionsBean>& question, QWidget& page);
    ~QuestionReader() override;

    TapArea* button() const { return m_button; }
    // What the button shows: reading (a stop sign) or not (a speaker).
    bool isReading() const;
    // A tap on the button: reads the question on screen, or stops the reading.
    void toggle();

    // The question, then each answer with its letter, one sentence a line.
    static QString spokenText(const bf::QuestionsBean& question);

private:
    void read();
    void stop();
    void questionChanged();
    void engineChanged(SpeechEngine::State now);
    void redraw();

    std::shared_ptr<SpeechEngine> m_engine;
    Observable<bf::QuestionsBean>& m_question;
    QWidget& m_page;
    TapArea* m_button;
    PictureItem* m_icon;
    // A reading asked for and not yet over.
    bool m_requested = false;
    // A new question waits for the engine to be ready to be read by itself.
    bool m_readWhenReady = false;
    SpeechEngine::State m_last;
    Subscription m_questionWatch;
    Subscription m_engineWatch;
};
