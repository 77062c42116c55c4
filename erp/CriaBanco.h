#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

namespace erp {

// Splits a SQL script into statements at ";" outside quotes, dollar-quoted bodies and comments.
QStringList SeparaComandos(const QString &script);

enum class Motor
{
    SQLite,
    PostgreSQL
};

// Translates one statement of the ERP's schema script (Oracle-flavoured DDL) into the backend's.
// Returns several statements where the backend needs them.
QStringList TraduzDDL(const QString &comando, Motor motor);

struct TOpcoesCriacao
{
    bool demo = false;
    // with the demo day: a plant's history around it (erp/Planta.h), of the full size times fatorPlanta
    bool planta = false;
    double fatorPlanta = 1.0;
    QDate hoje = QDate::currentDate();
    QString usuario;
    QString senha;
};

// The same PostgreSQL "SERVER NAME" (address or libpq options) naming another database.
QString TrocaBancoPostgres(const QString &serverName, const QString &banco);

// Creates an ERP database at "SERVER NAME" (sqlite:<folder> or postgresql:...). Fails with EErro
// when it already exists or cannot be created; on failure nothing half-made is left behind.
void CriaBancoERP(const QString &serverName, const TOpcoesCriacao &opcoes);

} // namespace erp
