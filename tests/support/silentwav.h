/*
 * Builds in memory a RIFF/WAVE file of 16-bit mono PCM silence, written little-endian as WAV
 * requires.
 */
#ifndef MEMORANT_TESTS_SILENTWAV_H
#define MEMORANT_TESTS_SILENTWAV_H

#include <QByteArray>
#include <QDataStream>
#include <QIODevice>

// A 16-bit mono PCM WAV file of a few milliseconds of silence.
inline QByteArray silentWav()
{
    const quint32 rate = 8000;
    // At 8000 Hz this gives 160 samples (320 data bytes). The RIFF size is then 36 + 320 = 356.
    const quint32 samples = rate / 50;
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setByteOrder(QDataStream::LittleEndian);
    out.writeRawData("RIFF", 4);
    out << quint32(36 + samples * 2);
    out.writeRawData("WAVEfmt ", 8);
    out << quint32(16) << quint16(1) << quint16(1) << rate << rate * 2 << quint16(2) << quint16(16);
    out.writeRawData("data", 4);
    out << quint32(samples * 2);
    for (quint32 i = 0; i < samples; ++i)
        out << qint16(0);
    return bytes;
}

#endif
