/*
 * Reads the company's CNPJ and an outside API's user, password and base URL from the ERP database
 * into a TFMXAutenticacao. It reads either through a database opened by name or through a
 * connection the caller supplies. Both constructors call le, which runs the two queries in turn on
 * one TConsulta and then splits the base URL into host and port. The setters of the database name
 * and of the connection only switch the mode; they do not read again.
 */
#include "integration/UFMXAutenticacao.h"

#include "data/Consulta.h"
#include "data/Erro.h"
#include "integration/UBancoIntegracao.h"

namespace {
const TComandoSql SqlCnpjEmpresa{
    QStringLiteral("TFMXAutenticacao.CnpjEmpresa"),
    QStringLiteral("SELECT CGC FROM ZELTA_FIS.EMPRESA WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA"),
    "CODIGO_EMPRESA inteiro"};
// the API by its name when no key is given, otherwise by its key
const TComandoSql SqlCredenciais{QStringLiteral("TFMXAutenticacao.Credenciais"),
                                 QStringLiteral("SELECT USUARIO, SENHA, URL FROM ZELTA_MAT.INTEGRACAO_API"
                                                " WHERE UPPER(NOME) = :NOME AND :ID_INTEGRACAO_API = 0"
                                                " UNION"
                                                " SELECT USUARIO, SENHA, URL FROM ZELTA_MAT.INTEGRACAO_API"
                                                " WHERE ID_INTEGRACAO_API = :ID_INTEGRACAO_API"),
                                 "NOME texto, ID_INTEGRACAO_API inteiro"};
} // namespace

TFMXAutenticacao::TFMXAutenticacao(const QString &ADBNAME, int ACodigoEmpresa, const QString &ANomeAPI,
                                   int AIDAPI)
{
    // banco is a local, so the object keeps only the database name, not the opened database.
    auto banco = BancoIntegracao::abre(ADBNAME);
    le(*banco, ACodigoEmpresa, ANomeAPI, AIDAPI);
    FDBNAME = ADBNAME;
    FSQLConnection = nullptr;
    FIsDBX = false;
}

TFMXAutenticacao::TFMXAutenticacao(TGlobal_Library *ASQLConnection, int ACodigoEmpresa,
                                   const QString &ANomeAPI, int AIDAPI)
{
    // Checked before le, which dereferences the pointer.
    if (!ASQLConnection)
        throw EErro(QStringLiteral("A integração não tem conexão com o banco de dados."));
    le(*ASQLConnection, ACodigoEmpresa, ANomeAPI, AIDAPI);
    FDBNAME.clear();
    FSQLConnection = ASQLConnection;
    FIsDBX = true;
}

void TFMXAutenticacao::setDBNAME(const QString &v)
{
    if (v == FDBNAME)
        return;
    FSQLConnection = nullptr;
    FIsDBX = false;
    FDBNAME = v;
}

void TFMXAutenticacao::setSQLCONNECTION(TGlobal_Library *v)
{
    if (v == FSQLConnection)
        return;
    FSQLConnection = v;
    FIsDBX = true;
    FDBNAME.clear();
}

QString TFMXAutenticacao::limpaCNPJ(const QString &cgc)
{
    QString r = cgc;
    r.remove(QLatin1Char('/'));
    r.remove(QLatin1Char('-'));
    r.remove(QLatin1Char('.'));
    return r;
}

void TFMXAutenticacao::separaURL(const QString &url, QString *host, QString *porta)
{
    const qsizetype barras = url.indexOf(QLatin1String("//"));
    const QString resto = barras >= 0 ? url.mid(barras + 2) : url;
    const qsizetype doisPontos = resto.indexOf(QLatin1Char(':'));
    if (doisPontos >= 0) {
        *host = resto.left(doisPontos);
        *porta = resto.mid(doisPontos + 1, 10);
    } else {
        *host = resto;
        // With no colon the host is the whole rest and the port is empty.
        porta->clear();
    }
}

void TFMXAutenticacao::le(TGlobal_Library &biblioteca, int ACodigoEmpresa, const QString &ANomeAPI,
                          int AIDAPI)
{
    TConsulta q(biblioteca);
    q.sql(SqlCnpjEmpresa);
    q.param(QStringLiteral("CODIGO_EMPRESA"), ACodigoEmpresa);
    q.abre();
    // A company with no row leaves the CNPJ empty rather than failing.
    FCNPJ = q.eof() ? QString() : limpaCNPJ(q.campo(0).comoTexto());
    q.fecha();

    q.sql(SqlCredenciais);
    q.param(QStringLiteral("NOME"), ANomeAPI);
    // A key of 0 selects by name through the first branch of the UNION, and any other key selects
    // by key; the name is compared with UPPER(NOME) as passed.
    q.param(QStringLiteral("ID_INTEGRACAO_API"), AIDAPI);
    q.abre();
    // Only the first row is read; with no row the fields stay empty and the check below throws.
    if (!q.eof()) {
        FEMAIL = q.campo(QStringLiteral("USUARIO")).comoTexto();
        FSENHA = q.campo(QStringLiteral("SENHA")).comoTexto();
        FBASEURL = q.campo(QStringLiteral("URL")).comoTexto();
    }
    q.fecha();

    // Rejects a blank URL before it is split, which also covers the case where no credential row
    // was found.
    if (FBASEURL.trimmed().isEmpty())
        throw EErro(QStringLiteral("Atenção! URL não informada na API ECOTRACE"));
    separaURL(FBASEURL, &FHOST, &FPORTA);
}
