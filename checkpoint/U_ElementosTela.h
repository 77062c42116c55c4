#pragma once

#include "data/Valor.h"

#include <QMap>
#include <QString>

// A row of a list, a grid or a query handed to the screen: column name (upper case) -> value.
using TLinha = QMap<QString, TValor>;

// Colours of the checkpoint, as 0xRRGGBB.
namespace Cor {
constexpr quint32 FaceBotao = 0xF0F0F0; // button face
constexpr quint32 Prata = 0xC0C0C0;     // shortcut panels
constexpr quint32 Destaque = 0xF7EAA4;  // highlighted shortcut panel, RGB (247, 234, 164)
constexpr quint32 Branco = 0xFFFFFF;
constexpr quint32 Vermelho = 0xFF0000;
constexpr quint32 Azul = 0x0000FF;
} // namespace Cor

enum class TMedida
{
    Esquerda,
    Largura,
    Altura
};
