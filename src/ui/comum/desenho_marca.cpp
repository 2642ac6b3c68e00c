/*
 * Paints the brand mark at the item's size: the outline stroked in one colour, then the dot filled
 * in another. Each colour setter repaints only when the colour really changes.
 */
#include "comum/desenho_marca.h"

#include <QPainter>
#include <QPen>

#include "host/qt/icone.h"

namespace lareo::ui {

DesenhoMarca::DesenhoMarca(QQuickItem* pai) : QQuickPaintedItem(pai) { setAntialiasing(true); }

void DesenhoMarca::paint(QPainter* pintor) {
  using namespace lareo::hostqt;
  pintor->setRenderHint(QPainter::Antialiasing);
  // The mark's coordinates live in a 96 by 96 space stretched to the item, so width and height
  // scale independently.
  pintor->scale(width() / 96.0, height() / 96.0);
  pintor->setPen(QPen(corTraco_, kMarcaTraco, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  pintor->setBrush(Qt::NoBrush);
  pintor->drawPath(contornoDaMarca());
  // The dot is filled with no outline, after the unfilled stroke.
  pintor->setPen(Qt::NoPen);
  pintor->setBrush(corPonto_);
  pintor->drawEllipse(QPointF(kMarcaPontoX, kMarcaPontoY), kMarcaPontoRaio, kMarcaPontoRaio);
}

void DesenhoMarca::setCorTraco(const QColor& cor) {
  if (cor == corTraco_) return;
  corTraco_ = cor;
  emit coresMudaram();
  update();
}

void DesenhoMarca::setCorPonto(const QColor& cor) {
  if (cor == corPonto_) return;
  corPonto_ = cor;
  emit coresMudaram();
  update();
}

}  // namespace lareo::ui
