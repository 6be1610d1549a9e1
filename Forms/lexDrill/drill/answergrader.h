#ifndef MEMORANT_ANSWERGRADER_H
#define MEMORANT_ANSWERGRADER_H

#include "drill/nearmiss.h"

#include <QCoreApplication>
#include <QString>
#include <QStringList>

#include <functional>

// How a teacher grades a typed entry against the right answers, without widgets: whether it is
// one of them, or forgiven as one, or nearly one, and what differed. Both sides are compared in
// Unicode's composed form (NFC) always, so that an "é" typed as "e" and a combining accent is "é".
//
// Accents. Folding an accent takes the letter apart (NFD) and drops its marks; a letter that is a
// letter of its own in the word's language is never taken apart, so that it never stands for
// another: in Russian "й" is not "и" (and "ё" follows its own rule), in German "ä", "ö", "ü" are
// not "a", "o", "u" ("schon" is not "schön"). The table of such letters, by the language's
// primary code:
//   ru й ё · uk й ї · be й ё ў · de ä ö ü · sv fi et å ä ö · da nb nn no å · es ñ ·
//   tr ç ğ ö ş ü · pl ą ć ę ń ó ś ź ż · ro ă â î ș ț · cs sk č ř š ž ň ď ť ľ ĺ ŕ ů ě
// (and their capitals). Every other mark folds, such as French, Italian and Portuguese accents,
// Spanish "á" and the stress mark of Russian dictionaries ("моло́ко").
//
// Articles. Where the language has articles (en, de, fr, es, it, pt, nl, ca), a right answer that
// begins with one of them ("der Hund", "l'homme") is nearly typed without it ("Hund", "homme").
//
// Homophones. An entry that sounds as a right answer does, by the phonemes that the caller's
// function gives (the speech synthesiser's, in the voice of the language), is right with the
// note: "there" for "their", "прут" for "пруд". Only an entry of letters (with spaces, hyphens
// and apostrophes) of at most 100 characters is compared so: "2" is not "two". A function that
// gives nothing (no speech) makes no homophones.
class AnswerGrader
{
    Q_DECLARE_TR_FUNCTIONS(AnswerGrader)

public:
    // The phonemes of text in language, in a form that compares equal for texts said alike; empty
    // when they are not known.
    using Phonemes = std::function<QString(const QString &language, const QString &text)>;

    // What the learner chose to forgive, and what the grading needs to know of the answers' side.
    struct Rules
    {
        bool ignoreCase = false; // "Бумага" for "бумага"
        bool yoAsYe = false;     // "еж" for "ёж"
        bool trimSpaces = false; // " бумага " for "бумага"
        bool accents = false;    // "cafe" for "café": right, with the note
        bool articles = false;   // "Hund" for "der Hund": right, with the note
        // The language of the answers, an eSpeak NG code such as "ru" or "en-gb"; empty when not
        // known, which forgives accents of every letter and knows no articles.
        QString language;
        // Empty: homophones are not recognised.
        Phonemes phonemes;
    };

    struct Grade
    {
        bool right = false;
        // The answer the entry stands for (right) or nearly is (wrong with a near miss); -1
        // when it is far from all of them.
        int answer = -1;
        // What differed: for a wrong entry why it is nearly right, for a right one what was
        // forgiven when the learner should still hear of it (an accent, an article, a homophone).
        NearMiss::Kind nearMiss = NearMiss::None;
        // The note for the learner; empty for none.
        QString note;
    };

    // Grades entry against answers, the earlier of equally good ones first: typed exactly, then
    // as the rules forgive, then nearly (letter case, spaces, ё, accent, article), then sounding
    // the same.
    static Grade grade(const QString &entry, const QStringList &answers, const Rules &rules);
    // text as the rules compare it: composed, trimmed, case folded, ё as е, as they say.
    static QString comparable(const QString &text, const Rules &rules);
    // text without the accents that language lets fold.
    static QString withoutAccents(const QString &text, const QString &language);
    // The article text begins with in language, as written there ("der", "l'"); empty for none.
    static QString leadingArticle(const QString &text, const QString &language);
    // The primary code of an eSpeak NG or BCP 47 language code: "en" of "en-gb".
    static QString primaryLanguage(const QString &language);
    // The note of a near miss; answer is the one the entry stands for or nearly is.
    static QString note(NearMiss::Kind kind, const QString &answer, const QString &language);
};

#endif
