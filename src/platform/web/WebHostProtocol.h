#pragma once
// The lines that the program and its web host process (TOLVANEGPSTime-web) exchange over the
// host's standard input and a descriptor of its own. One message a line: words separated by
// blanks, each word percent-encoded, the first word naming the message.
//
// program -> host:  create <view> <parent window> <width> <height>
//                   navigate <view> <address>
//                   resize <view> <width> <height>
//                   close <view>
// host -> program:  loaded <view> <0|1> <address> <title>   a load ended (1: the page came)
//                   location <view> <address> <title>       the address or title changed
//                   process <view> <page process id>
//                   ended <view> <why>                      the view's page process went away
//                   closed <view>
//                   engine-ended <why>                      the engine can make no more pages
#include <QByteArray>
#include <QByteArrayList>
#include <QString>

namespace tolvane::platform::webhost {

inline QByteArray encodeLine(const QByteArrayList& words) {
    QByteArray line;
    for (const QByteArray& w : words) {
        if (!line.isEmpty()) line += ' ';
        line += w.isEmpty() ? QByteArray("%") : w.toPercentEncoding();
    }
    line += '\n';
    return line;
}

inline QByteArray word(const QString& s) {
    return s.toUtf8();
}

inline QByteArray word(long long n) {
    return QByteArray::number(n);
}

// The words of one line (without its line end); "%" alone is the empty word.
inline QByteArrayList decodeLine(const QByteArray& line) {
    QByteArrayList words;
    for (const QByteArray& w : line.trimmed().split(' '))
        if (!w.isEmpty())
            words.append(w == "%" ? QByteArray() : QByteArray::fromPercentEncoding(w));
    return words;
}

}  // namespace tolvane::platform::webhost
