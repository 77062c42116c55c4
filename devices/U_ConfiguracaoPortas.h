#pragma once

#include "devices/U_LeitorSerial.h"

#include <QList>
#include <QSerialPort>
#include <QString>
#include <utility>

// The reader-settings file: an INI file with one section per reader port object (ComPort,
// ComPortRFID), written when a reader's setup button is used and when an open reader is closed. The
// module never reads it back.

inline const QString ArquivoConfiguracaoPortas = QStringLiteral("PORT.INI");

// Folder of the reader-settings file, with a trailing separator: the user's temporary folder plus
// KORVANTA, or /tmp/ZELTA (C:\TEMP\ZELTA on Windows) when the system reports no temporary folder.
// Created, with any missing parents, on every call.
QString PastaConfiguracaoPortas();
// The same for the temporary folder the system reports (empty: none).
QString PastaConfiguracaoPortas(const QString &pastaTemporaria);

// Writes the six basic settings of the port into its own section of the file arquivo in the folder
// pasta (PastaConfiguracaoPortas() when pasta is blank). Other sections and other keys are left as
// they are. Never throws: returns false when the file could not be written.
bool GravaConfiguracaoPorta(const TLeitorSerial &porta, const QString &pasta, const QString &arquivo);
bool GravaConfiguracaoPorta(const QString &secao, const TConfiguracaoPorta &configuracao,
                            const QString &pasta, const QString &arquivo);

// The key=value pairs a section gets, in writing order: Port, BaudRate, CustomBaudRate (only with
// BaudRate=Custom), StopBits, DataBits, Parity, FlowControl.
QList<std::pair<QString, QString>> ValoresConfiguracaoPorta(const TConfiguracaoPorta &configuracao);

// Texts of the settings as the file holds them.
QString TextoBaudRate(qint32 velocidade); // "9600", ..., or "Custom" for a rate outside the list
QString TextoStopBits(QSerialPort::StopBits bits);
QString TextoDataBits(QSerialPort::DataBits bits);
QString TextoParity(QSerialPort::Parity paridade);
QString TextoFlowControl(QSerialPort::FlowControl fluxo);

// Replaces the values of the given keys in one section of an INI file (section and key names compare
// without regard to case), adding the section or keys that are missing; every other line of the file
// is kept. The file is replaced atomically. Returns false on any failure.
bool GravaSecaoIni(const QString &caminho, const QString &secao,
                   const QList<std::pair<QString, QString>> &valores);
