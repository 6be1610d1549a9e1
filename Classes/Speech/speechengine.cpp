#include "speechengine.h"

#include <QCoreApplication>
#include <QDebug>
#include <QFile>
#include <QHash>

#include <espeak-ng/espeak_ng.h>

#include <atomic>
#include <mutex>

namespace {

enum class State { Fresh, Ready, Failed, Closed };

struct Engine
{
    std::mutex lock;
    State state = State::Fresh;
    bool pathSet = false;
    QByteArray dataPath;
    QString failure;
    QList<SpeechVoice> voices;
    // For each language code, the voice that lists it first (lowest priority number) and that
    // number.
    QHash<QString, std::pair<int, QString>> byLanguage;
    int sampleRate = 0;
    bool exitHook = false;
    // Phonemes already found, by voice and text.
    QHash<QString, QString> phonemes;
    // The voice set last: eSpeak NG keeps a little memory for good every time a voice is set,
    // so it is set only when it changes.
    QString voiceSet;
};

// Sets voice, unless it is the one set already.
espeak_ng_STATUS setVoice(Engine &e, const QString &voice)
{
    if (voice == e.voiceSet && !voice.isEmpty())
        return ENS_OK;
    const QByteArray name = voice.toUtf8();
    const espeak_ng_STATUS status = espeak_ng_SetVoiceByName(name.constData());
    e.voiceSet = status == ENS_OK ? voice : QString();
    return status;
}

// How many phoneme answers the engine keeps before it starts afresh.
constexpr int phonemesKept = 512;

Engine &engine()
{
    static Engine instance;
    return instance;
}

std::atomic<int> syntheses{0};

// What a synthesis collects; eSpeak NG hands it back with every piece of sound.
struct Collector
{
    QByteArray *samples;
    const std::function<bool()> *stop;
    bool stopped = false;
};

int collect(short *wav, int count, espeak_EVENT *events)
{
    auto *collector = events ? static_cast<Collector *>(events->user_data) : nullptr;
    if (!collector)
        return 0;
    if (*collector->stop && (*collector->stop)()) {
        collector->stopped = true;
        return 1;
    }
    if (wav && count > 0)
        collector->samples->append(reinterpret_cast<const char *>(wav),
                                   static_cast<qsizetype>(count) * qsizetype(sizeof(short)));
    return 0;
}

QString statusText(espeak_ng_STATUS status)
{
    char buffer[256] = {};
    espeak_ng_GetStatusCodeMessage(status, buffer, sizeof buffer);
    return QString::fromLocal8Bit(buffer);
}

// With the lock held.
void initializePath(Engine &e)
{
    if (e.pathSet)
        return;
    espeak_ng_InitializePath(e.dataPath.isEmpty() ? nullptr : e.dataPath.constData());
    e.pathSet = true;
}

// With the lock held.
const QList<SpeechVoice> &listVoices(Engine &e)
{
    if (!e.voices.isEmpty() || e.state == State::Closed)
        return e.voices;
    initializePath(e);
    const espeak_VOICE **list = espeak_ListVoices(nullptr);
    for (int i = 0; list && list[i]; ++i) {
        const QString name = QString::fromUtf8(list[i]->name);
        // languages is a run of (priority byte, NUL-terminated code) ended by a zero byte; the
        // first is the voice's own language, a lower priority number a better match.
        QString main;
        for (const char *p = list[i]->languages; p && *p;) {
            const int priority = static_cast<unsigned char>(*p++);
            const QString code = QString::fromUtf8(p).toLower();
            p += qstrlen(p) + 1;
            if (main.isEmpty())
                main = code;
            const auto known = e.byLanguage.constFind(code);
            if (known == e.byLanguage.constEnd() || known->first > priority)
                e.byLanguage.insert(code, {priority, name});
        }
        e.voices.append({name, main});
    }
    return e.voices;
}

// With the lock held.
bool start(Engine &e, QString *problem)
{
    if (e.state == State::Ready)
        return true;
    if (e.state == State::Fresh) {
        initializePath(e);
        espeak_ng_ERROR_CONTEXT context = nullptr;
        espeak_ng_STATUS status = espeak_ng_Initialize(&context);
        espeak_ng_ClearErrorContext(&context);
        if (status == ENS_OK)
            status = espeak_ng_InitializeOutput(ENOUTPUT_MODE_SYNCHRONOUS, 0, nullptr);
        if (status == ENS_OK) {
            espeak_SetSynthCallback(collect);
            e.sampleRate = espeak_ng_GetSampleRate();
            e.voiceSet.clear();
            e.state = State::Ready;
            return true;
        }
        // eSpeak NG cannot start again in the same process once it has started, so a failure
        // here (no data, most often) stays for the rest of the run.
        e.failure = QStringLiteral("eSpeak NG does not start: ") + statusText(status);
        e.state = State::Failed;
    }
    *problem =
        e.state == State::Closed ? QStringLiteral("the synthesiser has been shut down") : e.failure;
    return false;
}

void shutdownEngine()
{
    SpeechEngine::shutdown();
}

} // namespace

void SpeechEngine::setDataPath(const QString &path)
{
    Engine &e = engine();
    const std::lock_guard<std::mutex> guard(e.lock);
    if (e.pathSet) {
        qDebug() << "Speech: the data folder is chosen before the first use only";
        return;
    }
    e.dataPath = QFile::encodeName(path);
}

QList<SpeechVoice> SpeechEngine::voices()
{
    Engine &e = engine();
    const std::lock_guard<std::mutex> guard(e.lock);
    return listVoices(e);
}

QString SpeechEngine::voiceForLanguage(const QString &language)
{
    if (language.isEmpty())
        return QString();
    Engine &e = engine();
    const std::lock_guard<std::mutex> guard(e.lock);
    // The voice that names the language best, else the first regional voice of it.
    const QList<SpeechVoice> &list = listVoices(e);
    const auto best = e.byLanguage.constFind(language.toLower());
    if (best != e.byLanguage.constEnd())
        return best->second;
    for (const SpeechVoice &voice : list)
        if (voice.language.startsWith(language + QLatin1Char('-'), Qt::CaseInsensitive))
            return voice.name;
    return QString();
}

bool SpeechEngine::hasVoice(const QString &name)
{
    Engine &e = engine();
    const std::lock_guard<std::mutex> guard(e.lock);
    for (const SpeechVoice &voice : listVoices(e))
        if (voice.name == name)
            return true;
    return false;
}

bool SpeechEngine::synthesize(const QString &voice, const QString &text, QByteArray *samples,
                              int *sampleRate, QString *problem, const std::function<bool()> &stop)
{
    Engine &e = engine();
    const std::lock_guard<std::mutex> guard(e.lock);
    samples->clear();
    if (!start(e, problem))
        return false;
    // A request may have been superseded while it waited for the lock.
    if (stop && stop()) {
        *problem = QStringLiteral("superseded");
        return false;
    }
    espeak_ng_STATUS status = setVoice(e, voice);
    if (status != ENS_OK) {
        *problem = QStringLiteral("no voice \"%1\": %2").arg(voice, statusText(status));
        return false;
    }
    ++syntheses;
    Collector collector{samples, &stop};
    const QByteArray utf8 = text.toUtf8();
    status = espeak_ng_Synthesize(utf8.constData(), size_t(utf8.size()) + 1, 0, POS_CHARACTER, 0,
                                  espeakCHARS_UTF8, nullptr, &collector);
    if (collector.stopped) {
        *problem = QStringLiteral("superseded");
        samples->clear();
        return false;
    }
    if (status != ENS_OK) {
        *problem = QStringLiteral("synthesis failed: ") + statusText(status);
        samples->clear();
        return false;
    }
    *sampleRate = e.sampleRate;
    return true;
}

QString SpeechEngine::phonemes(const QString &voice, const QString &text)
{
    Engine &e = engine();
    const std::lock_guard<std::mutex> guard(e.lock);
    const QString key = voice + QChar(0) + text;
    const auto known = e.phonemes.constFind(key);
    if (known != e.phonemes.constEnd())
        return *known;
    QString problem;
    if (!start(e, &problem))
        return QString();
    if (setVoice(e, voice) != ENS_OK)
        return QString();
    const QByteArray utf8 = text.toUtf8();
    const void *rest = utf8.constData();
    QString result;
    // One clause at a time; never more rounds than the text has bytes.
    for (qsizetype round = 0; rest && round <= utf8.size(); ++round) {
        const char *clause = espeak_TextToPhonemes(&rest, espeakCHARS_UTF8, 0);
        if (clause)
            result += QString::fromUtf8(clause);
    }
    static const QString dropped = QStringLiteral("',%=_");
    QString compared;
    for (const QChar c : std::as_const(result))
        if (!c.isSpace() && !dropped.contains(c))
            compared += c;
    if (e.phonemes.size() >= phonemesKept)
        e.phonemes.clear();
    e.phonemes.insert(key, compared);
    return compared;
}

int SpeechEngine::sampleRate()
{
    Engine &e = engine();
    const std::lock_guard<std::mutex> guard(e.lock);
    return e.sampleRate;
}

int SpeechEngine::synthesisCount()
{
    return syntheses.load();
}

void SpeechEngine::shutdown()
{
    Engine &e = engine();
    const std::lock_guard<std::mutex> guard(e.lock);
    if (e.state == State::Ready || e.state == State::Failed)
        espeak_ng_Terminate();
    e.voiceSet.clear();
    e.state = State::Closed;
}

void SpeechEngine::shutdownAtExit()
{
    Engine &e = engine();
    {
        const std::lock_guard<std::mutex> guard(e.lock);
        if (e.exitHook)
            return;
        e.exitHook = true;
    }
    qAddPostRoutine(shutdownEngine);
}
