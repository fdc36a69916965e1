<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="de">
<context>
    <name>Beschreibung</name>
    <message>
        <source>&lt;!DOCTYPE HTML PUBLIC &quot;-//W3C//DTD HTML 4.0//EN&quot; &quot;http://www.w3.org/TR/REC-html40/strict.dtd&quot;&gt;
&lt;html&gt;&lt;head&gt;&lt;meta name=&quot;qrichtext&quot; content=&quot;1&quot; /&gt;&lt;style type=&quot;text/css&quot;&gt;
p, li { white-space: pre-wrap; }
&lt;/style&gt;&lt;/head&gt;&lt;body style=&quot; font-family:&apos;MS Shell Dlg 2&apos;; font-size:8.25pt; font-weight:400; font-style:normal;&quot;&gt;
&lt;p align=&quot;center&quot; style=&quot; margin-top:0px; margin-bottom:0px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px;&quot;&gt;&lt;span style=&quot; font-size:12pt; font-weight:600;&quot;&gt;Dieses Programm berechnet bzw. simuliert den geometrischen Fehler des K-Faktors&lt;/span&gt;&lt;/p&gt;
&lt;p align=&quot;justify&quot; style=&quot; margin-top:0px; margin-bottom:0px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px;&quot;&gt;&lt;span style=&quot; font-size:10pt; font-weight:600;&quot;&gt;K-Faktor:&lt;/span&gt;&lt;/p&gt;
&lt;p align=&quot;justify&quot; style=&quot; margin-top:0px; margin-bottom:0px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px;&quot;&gt;&lt;span style=&quot; font-size:8pt;&quot;&gt;Bestimmt die Korrelation der Zufallszahlen zwischen Alice und Bob.&lt;/span&gt;&lt;/p&gt;
&lt;p align=&quot;justify&quot; style=&quot;-qt-paragraph-type:empty; margin-top:0px; margin-bottom:0px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px; font-size:10pt; font-weight:600;&quot;&gt;&lt;/p&gt;
&lt;p align=&quot;justify&quot; style=&quot; margin-top:0px; margin-bottom:0px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px;&quot;&gt;&lt;span style=&quot; font-size:10pt; font-weight:600;&quot;&gt;Allgemeines:&lt;/span&gt;&lt;/p&gt;
&lt;p align=&quot;justify&quot; style=&quot; margin-top:0px; margin-bottom:0px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px;&quot;&gt;&lt;span style=&quot; font-size:8pt;&quot;&gt;Die Detektoren werden bei jedem Start des Programmes an eine zufällige Position gesetzt.&lt;/span&gt;&lt;/p&gt;
&lt;p align=&quot;justify&quot; style=&quot;-qt-paragraph-type:empty; margin-top:0px; margin-bottom:0px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px; font-size:8pt;&quot;&gt;&lt;/p&gt;
&lt;p align=&quot;justify&quot; style=&quot; margin-top:0px; margin-bottom:0px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px;&quot;&gt;&lt;span style=&quot; font-size:10pt; font-weight:600;&quot;&gt;Voraussetzungen:&lt;/span&gt;&lt;/p&gt;
&lt;p align=&quot;justify&quot; style=&quot; margin-top:0px; margin-bottom:0px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px;&quot;&gt;&lt;span style=&quot; font-size:8pt;&quot;&gt;Es wird vorausgesetzt, dass die im PDC-Prozess generierten Zwillingsphotonen diagonal auf dem Kegel liegen.&lt;/span&gt;&lt;/p&gt;
&lt;p style=&quot;-qt-paragraph-type:empty; margin-top:0px; margin-bottom:0px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px; font-size:8pt;&quot;&gt;&lt;/p&gt;
&lt;p style=&quot; margin-top:0px; margin-bottom:0px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px;&quot;&gt;&lt;span style=&quot; font-size:10pt; font-weight:600;&quot;&gt;Definitionen:&lt;/span&gt;&lt;/p&gt;
&lt;p style=&quot; margin-top:0px; margin-bottom:0px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px;&quot;&gt;&lt;span style=&quot; font-size:8pt;&quot;&gt;Transmittiert/Reflektiert entspricht der 0/1&lt;/span&gt;&lt;/p&gt;
&lt;p style=&quot;-qt-paragraph-type:empty; margin-top:0px; margin-bottom:0px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px; font-size:8pt;&quot;&gt;&lt;/p&gt;
&lt;p align=&quot;justify&quot; style=&quot; margin-top:0px; margin-bottom:0px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px;&quot;&gt;&lt;span style=&quot; font-size:10pt; font-weight:600;&quot;&gt;Berechnung des K-Faktors:&lt;/span&gt;&lt;/p&gt;
&lt;p align=&quot;justify&quot; style=&quot; margin-top:0px; margin-bottom:0px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px;&quot;&gt;&lt;span style=&quot; font-size:8pt;&quot;&gt;Zunächst wird die relative Lage der aktiven Flächen der Detektoren zueinander bestimmt. Der daraus resultierente Überlapp zwischen dem reflektierten und transmittierten Detektors auf der Seite von Alice bzw. Bob wird zur Einstellung des Strahlteilerverhältnisses von 50/50 genutzt (Skalierungsfaktor).&lt;/span&gt;&lt;/p&gt;
&lt;p align=&quot;justify&quot; style=&quot; margin-top:0px; margin-bottom:0px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px;&quot;&gt;&lt;span style=&quot; font-size:8pt;&quot;&gt;Danach werden die Wahrscheinlichkeiten von Alice transmittiert zu Bob transmittiert bzw. reflektiert und Alice reflektiert zu Bob transmittiert bzw. reflektiert durch die Bildung von Schnittmengen der Flächen und den Skalierunsfaktoren berechnet.&lt;/span&gt;&lt;/p&gt;
&lt;p align=&quot;justify&quot; style=&quot; margin-top:0px; margin-bottom:0px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px;&quot;&gt;&lt;span style=&quot; font-size:8pt;&quot;&gt;Aus diesen Werten resultiert der K-Faktor.&lt;/span&gt;&lt;/p&gt;
&lt;p align=&quot;justify&quot; style=&quot;-qt-paragraph-type:empty; margin-top:0px; margin-bottom:0px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px; font-size:8pt;&quot;&gt;&lt;/p&gt;
&lt;p align=&quot;justify&quot; style=&quot; margin-top:0px; margin-bottom:0px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px;&quot;&gt;&lt;span style=&quot; font-size:10pt; font-weight:600;&quot;&gt;Bedienung:&lt;/span&gt;&lt;/p&gt;
&lt;p align=&quot;justify&quot; style=&quot; margin-top:0px; margin-bottom:0px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px;&quot;&gt;&lt;span style=&quot; font-size:8pt;&quot;&gt;Die Positionen der Detektoren können mittels der Maus oder durch das Menü auf der rechten Seite variiert werden. &lt;/span&gt;&lt;/p&gt;
&lt;p align=&quot;justify&quot; style=&quot; margin-top:0px; margin-bottom:0px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px;&quot;&gt;&lt;span style=&quot; font-size:8pt;&quot;&gt;Die Größe der aktiven Flächen der Detektoren kann nur durch das Menü verändert werden.&lt;/span&gt;&lt;/p&gt;
&lt;p align=&quot;justify&quot; style=&quot; margin-top:0px; margin-bottom:0px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px;&quot;&gt;&lt;span style=&quot; font-size:8pt;&quot;&gt;Die Werte der Simmulation werden in den Anzeigeboxen unten angezeigt.&lt;/span&gt;&lt;/p&gt;
&lt;p align=&quot;justify&quot; style=&quot; margin-top:0px; margin-bottom:0px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px;&quot;&gt;&lt;span style=&quot; font-size:8pt;&quot;&gt;Ist die Graphische Fläche aktiviert so kann durch Drücken der Tasten -/+ der Ausschnitt verkleinert/vergrößert werden. &lt;/span&gt;&lt;/p&gt;
&lt;p align=&quot;justify&quot; style=&quot; margin-top:0px; margin-bottom:0px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px;&quot;&gt;&lt;span style=&quot; font-size:8pt;&quot;&gt;Mittels der Leertaste werden die Detektoren an eine zufällige Position gesetzt.&lt;/span&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;!DOCTYPE HTML PUBLIC &quot;-//W3C//DTD HTML 4.0//EN&quot; &quot;http://www.w3.org/TR/REC-html40/strict.dtd&quot;&gt;
&lt;html&gt;&lt;head&gt;&lt;meta name=&quot;qrichtext&quot; content=&quot;1&quot; /&gt;&lt;style type=&quot;text/css&quot;&gt;
p, li { white-space: pre-wrap; }
&lt;/style&gt;&lt;/head&gt;&lt;body style=&quot; font-family:&apos;MS Shell Dlg 2&apos;; font-size:8.25pt; font-weight:400; font-style:normal;&quot;&gt;
&lt;p align=&quot;center&quot; style=&quot; margin-top:0px; margin-bottom:0px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px;&quot;&gt;&lt;span style=&quot; font-size:12pt; font-weight:600;&quot;&gt;This programm calculates respectively simulates the geometrically fault of the C factor&lt;/span&gt;&lt;/p&gt;
&lt;p align=&quot;justify&quot; style=&quot; margin-top:0px; margin-bottom:0px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px;&quot;&gt;&lt;span style=&quot; font-size:10pt; font-weight:600;&quot;&gt;C factor:&lt;/span&gt;&lt;/p&gt;
&lt;p align=&quot;justify&quot; style=&quot; margin-top:0px; margin-bottom:0px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px;&quot;&gt;&lt;span style=&quot; font-size:8pt;&quot;&gt;Determinate the correlation of the randomnumbers between Alice and Bob.&lt;/span&gt;&lt;/p&gt;
&lt;p align=&quot;justify&quot; style=&quot;-qt-paragraph-type:empty; margin-top:0px; margin-bottom:0px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px; font-size:10pt; font-weight:600;&quot;&gt;&lt;/p&gt;
&lt;p align=&quot;justify&quot; style=&quot; margin-top:0px; margin-bottom:0px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px;&quot;&gt;&lt;span style=&quot; font-size:10pt; font-weight:600;&quot;&gt;Preface:&lt;/span&gt;&lt;/p&gt;
&lt;p align=&quot;justify&quot; style=&quot; margin-top:0px; margin-bottom:0px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px;&quot;&gt;&lt;span style=&quot; font-size:8pt;&quot;&gt;The  position of the four detectors is set randomly at every programm start.&lt;/span&gt;&lt;/p&gt;
&lt;p align=&quot;justify&quot; style=&quot;-qt-paragraph-type:empty; margin-top:0px; margin-bottom:0px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px; font-size:8pt;&quot;&gt;&lt;/p&gt;
&lt;p align=&quot;justify&quot; style=&quot; margin-top:0px; margin-bottom:0px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px;&quot;&gt;&lt;span style=&quot; font-size:10pt; font-weight:600;&quot;&gt;Requirements:&lt;/span&gt;&lt;/p&gt;
&lt;p align=&quot;justify&quot; style=&quot; margin-top:0px; margin-bottom:0px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px;&quot;&gt;&lt;span style=&quot; font-size:8pt;&quot;&gt;Assumed that the by the PDC process generated twin photons are diogonal on the cone. &lt;/span&gt;&lt;/p&gt;
&lt;p style=&quot;-qt-paragraph-type:empty; margin-top:0px; margin-bottom:0px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px; font-size:8pt;&quot;&gt;&lt;/p&gt;
&lt;p style=&quot; margin-top:0px; margin-bottom:0px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px;&quot;&gt;&lt;span style=&quot; font-size:10pt; font-weight:600;&quot;&gt;Definitions:&lt;/span&gt;&lt;/p&gt;
&lt;p style=&quot; margin-top:0px; margin-bottom:0px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px;&quot;&gt;&lt;span style=&quot; font-size:8pt;&quot;&gt;Transmitted/reflected equates to 0/1&lt;/span&gt;&lt;/p&gt;
&lt;p style=&quot;-qt-paragraph-type:empty; margin-top:0px; margin-bottom:0px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px; font-size:8pt;&quot;&gt;&lt;/p&gt;
&lt;p align=&quot;justify&quot; style=&quot; margin-top:0px; margin-bottom:0px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px;&quot;&gt;&lt;span style=&quot; font-size:10pt; font-weight:600;&quot;&gt;Calulating the C factor:&lt;/span&gt;&lt;/p&gt;
&lt;p align=&quot;justify&quot; style=&quot; margin-top:0px; margin-bottom:0px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px;&quot;&gt;&lt;span style=&quot; font-size:8pt;&quot;&gt;Initially the relative position of the active detector areas to each other are calculated. The resulting overlap between the reflected and the transmitted detektors on Bobs and Alices side is used to set up the beam splitting ratio to 50/50 (scaling factor). &lt;/span&gt;&lt;/p&gt;
&lt;p align=&quot;justify&quot; style=&quot; margin-top:0px; margin-bottom:0px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px;&quot;&gt;&lt;span style=&quot; font-size:8pt;&quot;&gt;Then the probabilities of Alice transmitted to Bob transmittiert respectively reflected and Alice reflected to Bob transmitted respectively reflected are determinated through generating intersections of the areas and the scaling factor.&lt;/span&gt;&lt;/p&gt;
&lt;p align=&quot;justify&quot; style=&quot; margin-top:0px; margin-bottom:0px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px;&quot;&gt;&lt;span style=&quot; font-size:8pt;&quot;&gt;Therefore results the C factor.&lt;/span&gt;&lt;/p&gt;
&lt;p align=&quot;justify&quot; style=&quot;-qt-paragraph-type:empty; margin-top:0px; margin-bottom:0px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px; font-size:8pt;&quot;&gt;&lt;/p&gt;
&lt;p align=&quot;justify&quot; style=&quot; margin-top:0px; margin-bottom:0px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px;&quot;&gt;&lt;span style=&quot; font-size:10pt; font-weight:600;&quot;&gt;Handling:&lt;/span&gt;&lt;/p&gt;
&lt;p align=&quot;justify&quot; style=&quot; margin-top:0px; margin-bottom:0px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px;&quot;&gt;&lt;span style=&quot; font-size:8pt;&quot;&gt;The position of the detectors can easily changed by mouse or the menue on the right hand side.&lt;/span&gt;&lt;/p&gt;
&lt;p align=&quot;justify&quot; style=&quot; margin-top:0px; margin-bottom:0px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px;&quot;&gt;&lt;span style=&quot; font-size:8pt;&quot;&gt; The size of the active areas only by the menue.&lt;/span&gt;&lt;/p&gt;
&lt;p align=&quot;justify&quot; style=&quot; margin-top:0px; margin-bottom:0px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px;&quot;&gt;&lt;span style=&quot; font-size:8pt;&quot;&gt;The values of the simulation are shown in the boxes at bottom.&lt;/span&gt;&lt;/p&gt;
&lt;p align=&quot;justify&quot; style=&quot; margin-top:0px; margin-bottom:0px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px;&quot;&gt;&lt;span style=&quot; font-size:8pt;&quot;&gt;If the graphic interface is active it can be zommed out/in by -/+.&lt;/span&gt;&lt;/p&gt;
&lt;p align=&quot;justify&quot; style=&quot; margin-top:0px; margin-bottom:0px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px;&quot;&gt;&lt;span style=&quot; font-size:8pt;&quot;&gt;The position of the detectors can be set randomly by pressing space.&lt;/span&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>Beschreibung</source>
        <translation>Description</translation>
    </message>
    <message>
        <source>Schließen</source>
        <translation>Close</translation>
    </message>
</context>
<context>
    <name>CustomLightDialog</name>
    <message>
        <source>Eigenes Licht</source>
        <translation>Custom light</translation>
    </message>
    <message>
        <source>&amp;Profil</source>
        <translation>&amp;Profile</translation>
    </message>
    <message>
        <source>Ring mit harten Kanten</source>
        <translation>Ring with hard edges</translation>
    </message>
    <message>
        <source>Gaußscher Ring</source>
        <translation>Gaussian ring</translation>
    </message>
    <message>
        <source>Innenradius (INNER)</source>
        <translation>Inner radius (INNER)</translation>
    </message>
    <message>
        <source>Außenradius (OUTER)</source>
        <translation>Outer radius (OUTER)</translation>
    </message>
    <message>
        <source>Radius (RADIUS)</source>
        <translation>Radius (RADIUS)</translation>
    </message>
    <message>
        <source>Halbwertsbreite (FWHM)</source>
        <translation>Full width at half maximum (FWHM)</translation>
    </message>
</context>
<context>
    <name>Kegel</name>
    <message>
        <source>Alice Reflektiert</source>
        <translation>Alice reflected</translation>
    </message>
    <message>
        <source>Alice Transmittiert</source>
        <translation>Alice transmitted</translation>
    </message>
    <message>
        <source>Bob Reflektiert</source>
        <translation>Bob reflected</translation>
    </message>
    <message>
        <source>Bob Transmittiert</source>
        <translation>Bob transmitted</translation>
    </message>
    <message>
        <source>K-Faktor außderhalb [-1;1]</source>
        <translation>C-factor out of range</translation>
    </message>
    <message>
        <source>Skalierunsfaktor bei Alice außerhalb des zulässigen Bereiches</source>
        <translation>Scaling factor on the site of Alice is out of range</translation>
    </message>
    <message>
        <source>Skalierunsfaktor bei Bob außerhalb des zulässigen Bereiches</source>
        <translation>Scaling factor on the site of Bob is out of range</translation>
    </message>
    <message>
        <source>Strahlteilerverhältnis bei Alice nicht einstellbar</source>
        <translation>The beam splitting ratio on the site of Alice isn&apos;t adjustable </translation>
    </message>
    <message>
        <source>Strahlteilerverhältnis bei Alice nicht einstellbar (Kein Überlapp)</source>
        <translation>The beam splitting ratio on the site of Alice isn&apos;t adjustable (no overlap)</translation>
    </message>
    <message>
        <source>Strahlteilerverhältnis bei Bob nicht einstellbar</source>
        <translation>The beam splitting ratio on the site of Bob ratio isn&apos;t adjustable </translation>
    </message>
    <message>
        <source>Strahlteilerverhältnis bei Bob nicht einstellbar (Kein Überlapp)</source>
        <translation>The beam splitting ratio on the site of Bob isn&apos;t adjustable (no overlap)</translation>
    </message>
    <message>
        <source>Summe (0-0)+(0-1)+(1-0)+(1-1) ungleich Eins</source>
        <translation>The sum (0-0)+(0-1)+(1-0)+(1-1) is not equal to one</translation>
    </message>
    <message>
        <source>Überdeckungs Flächen sind unterschiedlich groß</source>
        <translation>Overlapping Areas have different values</translation>
    </message>
    <message>
        <source>Mit + und - wird der Ausschnitt vergrößert und verkleinert, mit der Leertaste werden die Detektoren zufällig gesetzt.</source>
        <translation>+ and - zoom in and out, the space bar places the detectors at random.</translation>
    </message>
    <message>
        <source>Kein Licht im gemeinsamen Bereich</source>
        <translation>No light falls on the common region</translation>
    </message>
    <message>
        <source>Strahlteilerverhältnis bei Alice nicht einstellbar (Kein Licht im Überlapp)</source>
        <translation>The beam splitting ratio on the site of Alice isn&apos;t adjustable (no light in the overlap)</translation>
    </message>
    <message>
        <source>Strahlteilerverhältnis bei Bob nicht einstellbar (Kein Licht im Überlapp)</source>
        <translation>The beam splitting ratio on the site of Bob isn&apos;t adjustable (no light in the overlap)</translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>Beenden</source>
        <translation>Exit</translation>
    </message>
    <message>
        <source>Beschreibung</source>
        <translation>Description</translation>
    </message>
    <message>
        <source>Deutsch</source>
        <translation></translation>
    </message>
    <message>
        <source>English</source>
        <translation></translation>
    </message>
    <message>
        <source>Geometischer Fehler des K-Faktors</source>
        <translation>Geometrically fault of the C factor</translation>
    </message>
    <message>
        <source>Info</source>
        <translation>About</translation>
    </message>
    <message>
        <source>Language</source>
        <translation></translation>
    </message>
    <message>
        <source>Menü</source>
        <translation>Menu</translation>
    </message>
    <message>
        <source>Licht</source>
        <translation>Light</translation>
    </message>
    <message>
        <source>Ebene (gleichmäßiges Licht)</source>
        <translation>Plane (uniform light)</translation>
    </message>
    <message>
        <source>Ring wie gezeichnet (Radius 185 bis 215)</source>
        <translation>Ring as drawn (radius 185 to 215)</translation>
    </message>
    <message>
        <source>Gaußscher Ring (Radius 200, Halbwertsbreite 30)</source>
        <translation>Gaussian ring (radius 200, FWHM 30)</translation>
    </message>
    <message>
        <source>Alle Werte gewichtet mit dem Licht: %1</source>
        <translation>All values weighted by the light: %1</translation>
    </message>
    <message>
        <source>Toleranz</source>
        <translation>Tolerance</translation>
    </message>
    <message>
        <source>Keine</source>
        <translation>None</translation>
    </message>
    <message>
        <source>Toleranz ±%1: wird berechnet …</source>
        <translation>Tolerance ±%1: computing …</translation>
    </message>
    <message>
        <source>Toleranz ±%1: kein Aufbau mit Ergebnis</source>
        <translation>Tolerance ±%1: no set-up with a result</translation>
    </message>
    <message>
        <source>Toleranz ±%1: K %2, 95 % der Aufbauten zwischen %3 und %4, %5 ohne Ergebnis</source>
        <translation>Tolerance ±%1: K %2, 95 % of set-ups between %3 and %4, %5 without a result</translation>
    </message>
    <message>
        <source>±0.1</source>
        <translation></translation>
    </message>
    <message>
        <source>±0.5</source>
        <translation></translation>
    </message>
    <message>
        <source>±1</source>
        <translation></translation>
    </message>
    <message>
        <source>±2</source>
        <translation></translation>
    </message>
    <message>
        <source>Rückgängig</source>
        <translation>Undo</translation>
    </message>
    <message>
        <source>Wiederholen</source>
        <translation>Redo</translation>
    </message>
    <message>
        <source>Platzierung kopieren</source>
        <translation>Copy placement</translation>
    </message>
    <message>
        <source>Platzierung einfügen</source>
        <translation>Paste placement</translation>
    </message>
    <message>
        <source>Eigenes Licht …</source>
        <translation>Custom light …</translation>
    </message>
    <message>
        <source>Ring mit harten Kanten (Radius %1 bis %2)</source>
        <translation>Ring with hard edges (radius %1 to %2)</translation>
    </message>
    <message>
        <source>Gaußscher Ring (Radius %1, Halbwertsbreite %2)</source>
        <translation>Gaussian ring (radius %1, FWHM %2)</translation>
    </message>
    <message>
        <source>%1: %2 = %3 liegt nicht zwischen -1000 und 1000.</source>
        <translation>%1: %2 = %3 is not between -1000 and 1000.</translation>
    </message>
    <message>
        <source>%1: Die Seite %2 ist keine der Größen %3.</source>
        <translation>%1: the side %2 is none of the sizes %3.</translation>
    </message>
    <message>
        <source>Die Zwischenablage enthält keinen Text.</source>
        <translation>The clipboard holds no text.</translation>
    </message>
    <message>
        <source>„%1“ ist weder ein Detektor noch eine Option von kfaktor-calc.</source>
        <translation>“%1” is neither a detector nor an option of kfaktor-calc.</translation>
    </message>
    <message>
        <source>%1: Erwartet wird x,y oder x,y,Seite.</source>
        <translation>%1: expected x,y or x,y,side.</translation>
    </message>
    <message>
        <source>%1: %2 „%3“ ist keine Zahl.</source>
        <translation>%1: %2 “%3” is not a number.</translation>
    </message>
    <message>
        <source>%1: %2 „%3“ ist keine endliche Zahl.</source>
        <translation>%1: %2 “%3” is not a finite number.</translation>
    </message>
    <message>
        <source>%1: Die Seite muss größer als 0 sein.</source>
        <translation>%1: the side must be greater than 0.</translation>
    </message>
    <message>
        <source>%1: Der Detektor ist doppelt angegeben.</source>
        <translation>%1: the detector is given twice.</translation>
    </message>
    <message>
        <source>Der Detektor %1 fehlt; nötig sind alle vier, at, ar, bt und br, als code=x,y[,Seite].</source>
        <translation>The detector %1 is missing; all four are needed, at, ar, bt and br, as code=x,y[,side].</translation>
    </message>
    <message>
        <source>%1: Der Wert fehlt.</source>
        <translation>%1: the value is missing.</translation>
    </message>
    <message>
        <source>--pair-spread %1: Erwartet wird eine Zahl ab 0.</source>
        <translation>--pair-spread %1: expected a number from 0.</translation>
    </message>
    <message>
        <source>Die Zwischenablage enthält keine Platzierung.</source>
        <translation>The clipboard holds no placement.</translation>
    </message>
    <message>
        <source>Paarstreuung</source>
        <translation>Pair spread</translation>
    </message>
    <message>
        <source>0</source>
        <translation></translation>
    </message>
    <message>
        <source>1</source>
        <translation></translation>
    </message>
    <message>
        <source>3</source>
        <translation></translation>
    </message>
    <message>
        <source>10</source>
        <translation></translation>
    </message>
    <message>
        <source>Paarstreuung: %1</source>
        <translation>Pair spread: %1</translation>
    </message>
</context>
<context>
    <name>Outcome</name>
    <message>
        <source>K liegt schon ohne Toleranz unter dem Ziel</source>
        <translation>K is below the target even without a tolerance</translation>
    </message>
    <message>
        <source>Die nötige Toleranz ist mindestens %1</source>
        <translation>The tolerance needed is at least %1</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>%1 außerhalb des erlaubten Bereiches</source>
        <translation>%1 is out of range</translation>
    </message>
</context>
<context>
    <name>ergebnis</name>
    <message>
        <source>0-0</source>
        <translation></translation>
    </message>
    <message>
        <source>0-1</source>
        <translation></translation>
    </message>
    <message>
        <source>1-0</source>
        <translation></translation>
    </message>
    <message>
        <source>1-1</source>
        <translation></translation>
    </message>
    <message>
        <source>Ergebnis Alice - Bob</source>
        <translation>Results Alice-Bob</translation>
    </message>
    <message>
        <source>Fehler</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>Form</source>
        <translation>Form</translation>
    </message>
    <message>
        <source>K-Faktor</source>
        <translation>C factor</translation>
    </message>
    <message>
        <source>Reflektiert</source>
        <translation>Reflected</translation>
    </message>
    <message>
        <source>Transmittiert</source>
        <translation>Transmitted</translation>
    </message>
    <message>
        <source>Überdeckung</source>
        <translation>Overlap</translation>
    </message>
    <message>
        <source>Überdeckung Alice</source>
        <translation>Overlap Alice</translation>
    </message>
    <message>
        <source>Überdeckung Bob</source>
        <translation>Overlap Bob</translation>
    </message>
</context>
<context>
    <name>legende</name>
    <message>
        <source>Alice Reflektiert</source>
        <translation>Alice reflected</translation>
    </message>
    <message>
        <source>Alice Transmittiert</source>
        <translation>Alice transmitted</translation>
    </message>
    <message>
        <source>Bob Reflektiert</source>
        <translation>Bob reflected</translation>
    </message>
    <message>
        <source>Bob Transmittiert</source>
        <translation>Bob transmitted</translation>
    </message>
    <message>
        <source>Form</source>
        <translation>Form</translation>
    </message>
    <message>
        <source>Größe</source>
        <translation>Size</translation>
    </message>
    <message>
        <source>Legende</source>
        <translation>Legend</translation>
    </message>
    <message>
        <source>Position</source>
        <translation>Positions</translation>
    </message>
    <message>
        <source>X</source>
        <translation>X</translation>
    </message>
    <message>
        <source>Y</source>
        <translation>Y</translation>
    </message>
    <message>
        <source>Erlaubt sind Zahlen von %1 bis %2 mit höchstens %3 Nachkommastellen.</source>
        <translation>Numbers from %1 to %2 with at most %3 decimals are allowed.</translation>
    </message>
    <message>
        <source>Mehrdeutig: „%1“ vor drei Ziffern kann Tausender trennen. Tausender ohne Trennzeichen schreiben.</source>
        <translation>Ambiguous: “%1” before three digits can separate thousands. Write thousands without a separator.</translation>
    </message>
    <message>
        <source>Alice Transmittiert X</source>
        <translation>Alice transmitted X</translation>
    </message>
    <message>
        <source>Alice Transmittiert Y</source>
        <translation>Alice transmitted Y</translation>
    </message>
    <message>
        <source>Alice Transmittiert Größe</source>
        <translation>Alice transmitted size</translation>
    </message>
    <message>
        <source>Alice Reflektiert X</source>
        <translation>Alice reflected X</translation>
    </message>
    <message>
        <source>Alice Reflektiert Y</source>
        <translation>Alice reflected Y</translation>
    </message>
    <message>
        <source>Alice Reflektiert Größe</source>
        <translation>Alice reflected size</translation>
    </message>
    <message>
        <source>Bob Transmittiert X</source>
        <translation>Bob transmitted X</translation>
    </message>
    <message>
        <source>Bob Transmittiert Y</source>
        <translation>Bob transmitted Y</translation>
    </message>
    <message>
        <source>Bob Transmittiert Größe</source>
        <translation>Bob transmitted size</translation>
    </message>
    <message>
        <source>Bob Reflektiert X</source>
        <translation>Bob reflected X</translation>
    </message>
    <message>
        <source>Bob Reflektiert Y</source>
        <translation>Bob reflected Y</translation>
    </message>
    <message>
        <source>Bob Reflektiert Größe</source>
        <translation>Bob reflected size</translation>
    </message>
</context>
</TS>
