#pragma once

#include <QString>

class TGlobal_Library;

// The credentials of an outside API, its base URL split into host and port, and the company's CNPJ:
// a snapshot read from the ERP database when the object is built.
class TFMXAutenticacao
{
public:
    // named-database mode
    TFMXAutenticacao(const QString &ADBNAME, int ACodigoEmpresa, const QString &ANomeAPI, int AIDAPI);
    // connection mode (the connection is not owned)
    TFMXAutenticacao(TGlobal_Library *ASQLConnection, int ACodigoEmpresa, const QString &ANomeAPI,
                     int AIDAPI);

    const QString &EMAIL() const { return FEMAIL; }
    void setEMAIL(const QString &v) { FEMAIL = v; }
    const QString &SENHA() const { return FSENHA; }
    void setSENHA(const QString &v) { FSENHA = v; }
    const QString &CNPJ() const { return FCNPJ; }
    void setCNPJ(const QString &v) { FCNPJ = v; }
    const QString &DBNAME() const { return FDBNAME; }
    void setDBNAME(const QString &v);
    const QString &PORTA() const { return FPORTA; }
    void setPORTA(const QString &v) { FPORTA = v; }
    const QString &HOST() const { return FHOST; }
    void setHOST(const QString &v) { FHOST = v; }
    const QString &BASEURL() const { return FBASEURL; }
    void setBASEURL(const QString &v) { FBASEURL = v; }
    TGlobal_Library *SQLCONNECTION() const { return FSQLConnection; }
    void setSQLCONNECTION(TGlobal_Library *v);
    bool IsDBX() const { return FIsDBX; }

    // "scheme://host:port" -> host and port text (at most 10 characters)
    static void separaURL(const QString &url, QString *host, QString *porta);
    // The CNPJ without "/", "-" and ".".
    static QString limpaCNPJ(const QString &cgc);

private:
    void le(TGlobal_Library &biblioteca, int ACodigoEmpresa, const QString &ANomeAPI, int AIDAPI);

    QString FEMAIL;
    QString FSENHA;
    QString FCNPJ;
    QString FDBNAME;
    QString FPORTA;
    QString FHOST;
    QString FBASEURL;
    TGlobal_Library *FSQLConnection = nullptr;
    bool FIsDBX = false;
};
