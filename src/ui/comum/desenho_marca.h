#pragma once
// The brand mark drawn at the item's size. Painted here with the same outline
// as the window icon, rather than with a QML Shape: the home shows it at every
// start, and a Shape would load Qt Quick's shapes module for this one drawing.
#include <QColor>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

namespace lareo::ui {

class DesenhoMarca : public QQuickPaintedItem {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QColor corTraco READ corTraco WRITE setCorTraco NOTIFY coresMudaram)
  Q_PROPERTY(QColor corPonto READ corPonto WRITE setCorPonto NOTIFY coresMudaram)

 public:
  explicit DesenhoMarca(QQuickItem* pai = nullptr);
  void paint(QPainter* pintor) override;

  QColor corTraco() const { return corTraco_; }
  QColor corPonto() const { return corPonto_; }
  void setCorTraco(const QColor& cor);
  void setCorPonto(const QColor& cor);

 signals:
  void coresMudaram();

 private:
  QColor corTraco_;
  QColor corPonto_;
};

}  // namespace lareo::ui
