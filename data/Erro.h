#pragma once

#include <QString>
#include <stdexcept>

// A failure of the module. Its message is the Portuguese text to show the operator or to log;
// what() carries the same text in UTF-8 so that a caller that only knows std::exception (the host)
// can show it too.
class EErro : public std::runtime_error
{
public:
    explicit EErro(const QString &mensagem) : std::runtime_error(mensagem.toStdString()), FMensagem(mensagem)
    {
    }
    const QString &mensagem() const { return FMensagem; }

private:
    QString FMensagem;
};
