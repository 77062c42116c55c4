#pragma once

// The operational log as IT reads it, for the tests of its events: the lines written between two
// instants, each split into its time, its station and its text. The suite's programs share one file
// (tests run side by side), so a test looks only at its own window of time and its own texts.
#include "data/LogOperacional.h"

#include <QDateTime>
#include <QFile>
#include <QList>
#include <QRegularExpression>
#include <QStringList>

struct TLinhaLog
{
    QDateTime hora;
    QString estacao;
    QString texto;
    QString linha;
};

inline QList<TLinhaLog> LinhasLogEntre(const QDateTime &de, const QDateTime &ate)
{
    static const QRegularExpression forma(QStringLiteral("^(\\S+) \\[([^\\]]*)\\] (.*)$"));
    QList<TLinhaLog> linhas;
    const QString arquivo = LogOperacional::arquivo();
    // the file the log moved aside at its size limit, then the current one
    for (const QString &nome : {arquivo + QStringLiteral(".1"), arquivo}) {
        QFile f(nome);
        if (!f.open(QIODevice::ReadOnly))
            continue;
        for (const QString &l : QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
            const QRegularExpressionMatch m = forma.match(l);
            if (!m.hasMatch())
                continue;
            const QDateTime hora = QDateTime::fromString(m.captured(1), Qt::ISODateWithMs);
            if (hora.isValid() && hora >= de && hora <= ate)
                linhas.append({hora, m.captured(2), m.captured(3), l});
        }
    }
    return linhas;
}

// the lines of that window whose text starts so
inline QList<TLinhaLog> LinhasLogComecando(const QDateTime &de, const QDateTime &ate, const QString &inicio)
{
    QList<TLinhaLog> achadas;
    for (const TLinhaLog &l : LinhasLogEntre(de, ate))
        if (l.texto.startsWith(inicio))
            achadas.append(l);
    return achadas;
}

// an instant as the log writes it (milliseconds), so that a line of the same millisecond is inside
inline QDateTime AgoraLog()
{
    return QDateTime::fromString(QDateTime::currentDateTime().toString(Qt::ISODateWithMs), Qt::ISODateWithMs);
}
