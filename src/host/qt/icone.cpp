/*
 * Draws the brand mark with QPainter. contornoDaMarca builds the open house outline as a path, and
 * iconeDoLareo paints that outline with its dot on a rounded square, once per size, gathering the
 * pixmaps into one QIcon.
 */
#include "host/qt/icone.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace lareo::hostqt {

QPainterPath contornoDaMarca() {
  QPainterPath casa;
  casa.moveTo(80, 50);
  // From (80,50) the path climbs the right wall, crosses the roof peak at (48,16), runs down the
  // left wall and along the floor, then back up to (80,74), leaving a gap between y 50 and 74
  // where the dot at y 62 sits.
  for (const QPointF& p : {QPointF(80, 42), QPointF(48, 16), QPointF(16, 42), QPointF(16, 84),
                           QPointF(80, 84), QPointF(80, 74)})
    casa.lineTo(p);
  return casa;
}

QIcon iconeDoLareo() {
  // The brand mark on its square, drawn at the usual sizes.
  const QColor fundo(0x1E, 0x6B, 0x52);
  const QColor marca(0xFA, 0xF7, 0xF2);
  const QPainterPath casa = contornoDaMarca();
  QIcon icone;
  for (int lado : {16, 24, 32, 48, 64, 128, 256}) {
    QPixmap imagem(lado, lado);
    imagem.fill(Qt::transparent);
    QPainter pintor(&imagem);
    pintor.setRenderHint(QPainter::Antialiasing);
    pintor.scale(lado / 96.0, lado / 96.0);
    pintor.setPen(Qt::NoPen);
    pintor.setBrush(fundo);
    pintor.drawRoundedRect(QRectF(0, 0, 96, 96), 22, 22);
    // The 96-unit mark frame is shrunk to 62% and moved in by 17 units, so it spans 17 to about
    // 76.5 inside the square.
    pintor.translate(17, 17);
    pintor.scale(0.62, 0.62);
    pintor.setPen(QPen(marca, kMarcaTraco, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    pintor.setBrush(Qt::NoBrush);
    pintor.drawPath(casa);
    pintor.setPen(Qt::NoPen);
    pintor.setBrush(marca);
    pintor.drawEllipse(QPointF(kMarcaPontoX, kMarcaPontoY), kMarcaPontoRaio, kMarcaPontoRaio);
    pintor.end();
    icone.addPixmap(imagem);
  }
  return icone;
}

}  // namespace lareo::hostqt
