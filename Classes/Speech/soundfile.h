#ifndef MEMORANT_SOUNDFILE_H
#define MEMORANT_SOUNDFILE_H

#include <QString>

// What the sound output can be given safely. Qt's sound effect waits forever for the rest of a
// WAV file that ends early, and the next sound then blocks the window, so a file is played only
// when its chunks are all there. The speech cache holds its files to the same check, and makes a
// sound again when its file fails it.
class SoundFile
{
public:
    // Why the WAV file at path must not be played, or empty when it may.
    static QString problem(const QString &path);
};

#endif
