#include "host/qt/icone.h"

#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>

namespace lareo::hostqt {

QIcon iconeDoLareo() {
  // Drawn at the usual sizes here rather than left to the SVG icon plugin,
  // which a trimmed installation may lack.
  QSvgRenderer desenho(QStringLiteral(":/lareo/icone/lareo.svg"));
  QIcon icone;
  if (!desenho.isValid()) return icone;
  for (int lado : {16, 24, 32, 48, 64, 128, 256}) {
    QPixmap imagem(lado, lado);
    imagem.fill(Qt::transparent);
    QPainter pintor(&imagem);
    pintor.setRenderHint(QPainter::Antialiasing);
    desenho.render(&pintor);
    pintor.end();
    icone.addPixmap(imagem);
  }
  return icone;
}

}  // namespace lareo::hostqt
