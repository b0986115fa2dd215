#pragma once
// The programs' own window icon, drawn at start: a rounded tile in the
// program's colour with its letters, at the sizes window managers ask for.

#include <QColor>
#include <QFont>
#include <QIcon>
#include <QPainter>
#include <QPixmap>
#include <QString>

inline QIcon iconaProgramma(const QColor& colore, const QString& sLettere)
{
    QIcon icona;
    for (int lato : {16, 24, 32, 48, 64, 128, 256}) {
        QPixmap p(lato, lato);
        p.fill(Qt::transparent);
        QPainter g(&p);
        g.setRenderHint(QPainter::Antialiasing);
        g.setRenderHint(QPainter::TextAntialiasing);
        const QRectF r(0.5, 0.5, lato - 1.0, lato - 1.0);
        g.setPen(QPen(colore.darker(150), std::max(1.0, lato / 32.0)));
        g.setBrush(colore);
        g.drawRoundedRect(r, lato * 0.18, lato * 0.18);
        QFont f = g.font();
        f.setBold(true);
        f.setPixelSize(int(lato * (sLettere.size() > 1 ? 0.46 : 0.68)));
        g.setFont(f);
        g.setPen(Qt::white);
        g.drawText(r, Qt::AlignCenter, sLettere);
        g.end();
        icona.addPixmap(p);
    }
    return icona;
}
