#pragma once

#include <QList>
#include <QRegularExpression>
#include <QString>

// The secrets of an integration (its password, the tokens it was given) and their masking in any
// text bound for a log row or a message. A secret is found by what it is, in whatever form a service
// may echo it: as it is, JSON-escaped (\u0064, \", also escaped again inside a JSON text),
// percent-encoded (%C3%AA, + for a space), or its UTF-8 read as Latin-1 ("SÃªnha"), and any mix of
// these, character by character. An occurrence inside a longer word (a password "0789" inside a
// barcode "0789000000151") is part of data, not an echo, and is left.
class TSegredos
{
public:
    static const QString Mascara;

    // a secret to mask from now on (empty ones are ignored)
    void adiciona(const QString &segredo);
    QString mascara(QString texto) const;
    bool vazio() const { return FPadroes.isEmpty(); }

private:
    QList<QString> FSegredos;
    QList<QRegularExpression> FPadroes;
};
