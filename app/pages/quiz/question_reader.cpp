// SPDX-License-Identifier: MIT
#include "pages/quiz/question_reader.h"

#include <QWidget>

#include "components/icon_button.h"
#include "components/stock_icon.h"
#include "functions/global.h"
#include "functions/read_aloud.h"
#include "get_controller/setting_controller.h"
#include "pages/quiz/quiz_card.h"
#include "platform/controller_registry.h"
#include "platform/page_stack.h"
#include "platform/picture_item.h"
#include "platform/tap_area.h"

namespace {

// Ties the voice to the question on screen, the engine's state and taps on the button. A tap goes
// through toggle() to read() or stop(); a new question stops the old reading and, if questions are
// read by themselves, starts the next one or leaves it waiting in m_readWhenReady until
// engineChanged() sees the engine ready. m_requested covers the time between asking for speech and
// the engine reporting it. read(), stop() and engineChanged() finish with redraw(), which works
// the button out from that state.
constexpr qreal kIconSize = 30;
const QString kSpeakerIcon = QStringLiteral("assets/icons/volume_up.svg");
const QString kStopIcon = QStringLiteral("assets/icons/stop_circle.svg");

bool readsByItself()
{
    const SettingController* settings = ControllerRegistry::find<SettingController>();
    // Without a registered controller the setting counts as off.
    return settings && settings->readAloud.value();
}

// A sentence that ends as one, so the voice pauses after it.
QString sentence(QString text)
{
    text = text.trimmed();
    static const QString kEnds = QStringLiteral(".?!…:;");
    // "A cat" becomes "A cat." while "Who?" stays as it is. Empty text gets no full stop, so
    // spokenText() can drop it.
    if (!text.isEmpty() && !kEnds.contains(text.back()))
        text += u'.';
    return text;
}

} // namespace

QuestionReader::QuestionReader(QuizCard& card, Observable<bf::QuestionsBean>& question, QWidget& page)
    : QObject(&page), m_engine(ReadAloud::engine()), m_question(question), m_page(page),
      m_button(new TapArea([this] { toggle(); }, &card)), m_last(m_engine->state.value())
{
    // In the header, just left of the close cross.
    constexpr qreal kTarget = IconButton::kMinTarget;
    m_button->setSize(QSizeF(kTarget, kTarget));
    m_button->setPos(card.closeButton()->pos().x() - kTarget, 0);
    m_icon = stockIcon(kSpeakerIcon, kIconSize, m_button);
    m_icon->setPos((kTarget - kIconSize) / 2, (kTarget - kIconSize) / 2);

    m_questionWatch = m_question.subscribe([this](const bf::QuestionsBean&) { questionChanged(); });
    m_engineWatch = m_engine->state.subscribe([this](const SpeechEngine::State& now) { engineChanged(now); });
    // A closed quiz falls silent at once, not when its fade-out ends.
    if (PageStack* pages = Global::pages())
        connect(pages, &PageStack::topChanged, this, [this] {
            // The top can change while the quiz is still in the stack; only its removal stops the
            // voice.
            if (Global::pages() && !Global::pages()->contains(&m_page))
                stop();
        });
    // The question on screen already, when the quiz opens reading by itself.
    m_readWhenReady = readsByItself() && !m_question.value().q.empty();
    // Run once by hand to set the button for the present state. m_last equals that state, so no
    // reading is taken as ended, and an engine that is ready starts the waiting question here.
    engineChanged(m_engine->state.value());
}

QuestionReader::~QuestionReader()
{
    // The page's items may be gone already: only the voice is told.
    m_engineWatch.unsubscribe();
    m_questionWatch.unsubscribe();
    // Both watches have ended by now, so a state change caused by stop() cannot reach redraw(),
    // which uses the button and the icon.
    if (isReading())
        m_engine->stop();
}

// "Which is a bear" with the answers "Panda" and "Cat!" gives the lines "Which is a bear.", "A:
// Panda." and "B: Cat!".
QString QuestionReader::spokenText(const bf::QuestionsBean& question)
{
    QStringList lines{sentence(QString::fromStdString(question.q))};
    for (std::size_t position = 0; position < question.as.size(); ++position) {
        const QString answer = QString::fromStdString(question.as[position].a);
        // The letters the rows show; a row past D has none.
        lines.append(sentence(position < 4 ? QStringLiteral("%1: %2").arg(QChar(u'A' + int(position))).arg(answer)
                                           : answer));
    }
    lines.removeAll(QString());
    return lines.join(u'\n');
}

bool QuestionReader::isReading() const
{
    // The request counts as well as the state, so a second tap stops a reading that the engine has
    // not begun yet.
    return m_requested || m_engine->state.value() == SpeechEngine::State::Speaking;
}

void QuestionReader::toggle()
{
    if (isReading())
        stop();
    else
        read();
}

void QuestionReader::read()
{
    m_readWhenReady = false;
    const QString text = spokenText(m_question.value());
    if (text.isEmpty())
        return;
    // Set before say(), so a state change that arrives during the call finds the request recorded.
    m_requested = true;
    m_engine->say(text);
    redraw();
}

void QuestionReader::stop()
{
    // Cleared even when nothing is being read, which also cancels a question still waiting for the
    // engine.
    m_readWhenReady = false;
    if (!isReading())
        return;
    m_requested = false;
    m_engine->stop();
    redraw();
}

void QuestionReader::questionChanged()
{
    stop();
    if (!readsByItself() || m_question.value().q.empty())
        return;
    if (m_engine->state.value() == SpeechEngine::State::Ready || m_engine->state.value() == SpeechEngine::State::Speaking)
        read();
    else
        m_readWhenReady = true;
}

void QuestionReader::engineChanged(SpeechEngine::State now)
{
    // A reading is over when the voice falls silent after speaking.
    if (m_last == SpeechEngine::State::Speaking && now == SpeechEngine::State::Ready)
        m_requested = false;
    // Updated before read(), which may change the engine's state and so enter this method again.
    m_last = now;
    if (now == SpeechEngine::State::Ready && m_readWhenReady)
        read();
    redraw();
}

void QuestionReader::redraw()
{
    const SpeechEngine::State now = m_engine->state.value();
    m_button->setVisible(now == SpeechEngine::State::Ready || now == SpeechEngine::State::Speaking);
    const QString icon = isReading() ? kStopIcon : kSpeakerIcon;
    m_icon->setAsset(icon);
}
