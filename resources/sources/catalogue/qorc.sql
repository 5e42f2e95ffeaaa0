-- Feed codes of one-off search answers and the texts an offer stores.
BEGIN;
CREATE TABLE "bodycolor" ("ID" INTEGER PRIMARY KEY, "name" TEXT, "value" TEXT);
INSERT INTO "bodycolor" ("name", "value") VALUES
  ('1', 'Beige'),
  ('2', 'Blau'),
  ('3', 'Braun'),
  ('4', 'Gold'),
  ('5', 'Gelb'),
  ('6', 'Grau'),
  ('7', 'Grün'),
  ('8', 'Rot'),
  ('9', 'Schwarz'),
  ('10', 'Silber'),
  ('11', 'Violett'),
  ('12', 'Weiß'),
  ('13', 'Orange'),
  ('0', '-');
CREATE TABLE "bodytype" ("ID" INTEGER PRIMARY KEY, "name" TEXT, "value" TEXT);
INSERT INTO "bodytype" ("name", "value") VALUES
  ('1', '2/3 Türer'),
  ('2', 'Cabrio/Roadster'),
  ('3', 'Sportwagen/Coupé'),
  ('4', 'Geländewagen/Pickup'),
  ('5', 'Kombi'),
  ('6', '4/5 Türer'),
  ('7', 'Van/Kleinbus'),
  ('8', 'Andere'),
  ('0', '-');
CREATE TABLE "build_trucksmall" ("ID" INTEGER PRIMARY KEY, "name" TEXT, "value" TEXT);
INSERT INTO "build_trucksmall" ("name", "value") VALUES
  ('1', 'Abrollkipper'),
  ('2', 'Abschleppwagen'),
  ('3', 'Absetzkipper'),
  ('4', 'Andere Transporter/Lkw bis 7,5t'),
  ('5', 'Autokran'),
  ('6', 'Autotransporter'),
  ('7', 'Dreiseitenkipper'),
  ('8', 'Fahrgestell'),
  ('9', 'Geldtransporter'),
  ('10', 'Getränke'),
  ('11', 'Glastransporter'),
  ('12', 'Hubarbeitsbühne'),
  ('13', 'Kastenwagen'),
  ('14', 'Kastenwagen hoch'),
  ('15', 'Kastenwagen hoch + lang'),
  ('16', 'Kastenwagen lang'),
  ('17', 'Kehrmaschine'),
  ('18', 'Kipper'),
  ('19', 'Koffer'),
  ('20', 'Kombi, Kleinbus bis 9 Sitze'),
  ('21', 'Kühlkastenwagen'),
  ('22', 'Kühlkoffer'),
  ('23', 'Müllwagen'),
  ('24', 'Pritsche'),
  ('25', 'Pritsche + Plane'),
  ('26', 'Rettungswagen'),
  ('27', 'Saug- und Druckwagen'),
  ('28', 'Tankaufbau'),
  ('29', 'Tier-/Pferdetransport'),
  ('30', 'Verkaufsaufbau'),
  ('31', 'Wechselfahrgestell'),
  ('0', '-');
CREATE TABLE "build_truckbig" ("ID" INTEGER PRIMARY KEY, "name" TEXT, "value" TEXT);
INSERT INTO "build_truckbig" ("name", "value") VALUES
  ('1', 'Abrollkipper'),
  ('2', 'Abschleppwagen'),
  ('3', 'Absetzkipper'),
  ('4', 'Andere Lkw über 7,5t'),
  ('5', 'Autokran'),
  ('6', 'Autotransporter'),
  ('7', 'Betonmischer'),
  ('8', 'Betonpumpe'),
  ('9', 'Dreiseitenkipper'),
  ('10', 'Fahrgestell'),
  ('11', 'Getränkewagen'),
  ('12', 'Getreidekipper'),
  ('13', 'Holztransporter'),
  ('14', 'Hubarbeitsbühne'),
  ('15', 'Jumbo-Lkw'),
  ('16', 'Kehrmaschine'),
  ('17', 'Kipper'),
  ('18', 'Koffer'),
  ('19', 'Kühlkoffer'),
  ('20', 'Lebensmitteltankwagen'),
  ('21', 'Muldenkipper'),
  ('22', 'Müllwagen'),
  ('23', 'Pritsche'),
  ('24', 'Pritsche + Plane'),
  ('25', 'Saug- und Druckwagen'),
  ('26', 'Tankwagen'),
  ('27', 'Tier-/Pferdetransportwagen'),
  ('28', 'Verkaufsaufbau'),
  ('29', 'Wechselfahrgestell'),
  ('0', '-');
CREATE TABLE "build_tractor" ("ID" INTEGER PRIMARY KEY, "name" TEXT, "value" TEXT);
INSERT INTO "build_tractor" ("name", "value") VALUES
  ('1', 'Andere Sattelzugmaschinen'),
  ('2', 'Gefahrgut'),
  ('3', 'Schwerlast'),
  ('4', 'Standard-SZM'),
  ('5', 'Volumen-SZM'),
  ('0', '-');
CREATE TABLE "fuel" ("ID" INTEGER PRIMARY KEY, "name" TEXT, "value" TEXT);
INSERT INTO "fuel" ("name", "value") VALUES
  ('1', 'Benzin'),
  ('2', 'Diesel'),
  ('3', 'Gas'),
  ('4', 'Ethanol'),
  ('5', 'Elektro'),
  ('6', 'Wasserstoff'),
  ('7', 'Hybrid'),
  ('8', 'Andere'),
  ('0', '-');
CREATE TABLE "gearingtype" ("ID" INTEGER PRIMARY KEY, "name" TEXT, "value" TEXT);
INSERT INTO "gearingtype" ("name", "value") VALUES
  ('1', 'Automatik'),
  ('2', 'Schaltgetriebe'),
  ('0', '-');
CREATE TABLE "usagestate" ("ID" INTEGER PRIMARY KEY, "name" TEXT, "value" TEXT);
INSERT INTO "usagestate" ("name", "value") VALUES
  ('1', 'Gebraucht'),
  ('2', 'Neu'),
  ('3', 'Vorführfahrzeug'),
  ('4', 'Jahreswagen'),
  ('0', '-');
CREATE TABLE "drivingcab" ("ID" INTEGER PRIMARY KEY, "name" TEXT, "value" TEXT);
INSERT INTO "drivingcab" ("name", "value") VALUES
  ('1', 'Fernverkehr'),
  ('2', 'Nahverkehr'),
  ('0', '-');
CREATE TABLE "emissionclass" ("ID" INTEGER PRIMARY KEY, "name" TEXT, "value" TEXT);
INSERT INTO "emissionclass" ("name", "value") VALUES
  ('1', 'Euro 1'),
  ('2', 'Euro 2'),
  ('3', 'Euro 3'),
  ('4', 'Euro 4'),
  ('5', 'Euro 5'),
  ('6', 'Euro 6'),
  ('0', '-');
COMMIT;
