-- The catalogue of bus objects, the same in every language. A text cell "@KEY" (or
-- "@KEY|argument") names a text of the language's catalogue table (lang/<LLL>/catalogue.tsv);
-- the database build puts the text in its place, "%1" replaced by the argument.

-- Operators between two conditions.
INSERT INTO ANA_OPERATORE (ID_OPE, DESCRI_OPE, FUNCT_OPE, IMG_OPE, TOOLTIP, ORDINE) VALUES
    (1, '@OPE.1', '&', 'ope_and.gif', '@OPETIP.1', 1),
    (2, '@OPE.2', '|', 'ope_or.gif', '@OPETIP.2', 2);

-- Families: lighting, automation, load control, temperature, alarms, scenarios, auxiliaries,
-- time. The selected picture of a family is its picture's base name, "p" and the extension.
INSERT INTO ANA_FAMIGLIA (ID_FAMIGLIA, DESCRI_FAM, IMG_FAM, TOOLTIP, ATTIVA, ORDINE) VALUES
    (1, '@FAM.1', 'fam_luci.gif', '@FAMTIP.1', 1, 1),
    (2, '@FAM.2', 'fam_automazione.gif', '@FAMTIP.2', 1, 2),
    (3, '@FAM.3', 'fam_carichi.gif', '@FAMTIP.3', 1, 3),
    (4, '@FAM.4', 'fam_temperatura.gif', '@FAMTIP.4', 1, 4),
    (5, '@FAM.5', 'fam_allarmi.gif', '@FAMTIP.5', 1, 5),
    (6, '@FAM.6', 'fam_scenari.gif', '@FAMTIP.6', 1, 6),
    (7, '@FAM.7', 'fam_ausiliari.gif', '@FAMTIP.7', 1, 7),
    (8, '@FAM.8', 'fam_tempo.gif', '@FAMTIP.8', 1, 8);

-- WHO values. 11 and 12 are script statements (delay and random delay).
INSERT INTO ANA_CHI (ID_CHI, DESCRI_CHI, OPEN_CHI) VALUES
    (1, '@CHI.1', '1'),
    (2, '@CHI.2', '2'),
    (3, '@CHI.3', '3'),
    (4, '@CHI.4', '4'),
    (5, '@CHI.5', '5'),
    (6, '@CHI.6', '0'),
    (7, '@CHI.7', '9'),
    (8, '@CHI.8', '13'),
    (9, '@CHI.9', '15'),
    (10, '@CHI.10', '25'),
    (11, '@CHI.11', 'SLEEP'),
    (12, '@CHI.12', 'SLEEPRANDOM'),
    (13, '@CHI.13', '16'),
    (14, '@CHI.14', '25');

-- Objects: id, family, description, picture, tool tip, order in the family. The ids carry the
-- roles the editor and the compiler give them (8 time of day / time window, 9 delay, 23 time
-- and date, 28 load management, 34 and 37 set points, 38 temperature probe, 42 dimmer,
-- 43 and 44 dimmers with 100 levels, 45 random delay, 48 timed light, 49 numbered scenario).
INSERT INTO ANA_OGGETTI (ID_OBJ, ID_FAMIGLIA, DESCRI_OBJ, IMG_OBJ, TOOLTIP, ORDINE) VALUES
    (1, 1, '@OBJ.1', 'obj_punto_luce.gif', '@OBJ.1', 1),
    (42, 1, '@OBJ.42', 'obj_dimmer.gif', '@OBJ.42', 2),
    (43, 1, '@OBJ.43', 'obj_dimmer100.gif', '@OBJ.43', 3),
    (44, 1, '@OBJ.44', 'obj_dimmer100_amb.gif', '@OBJ.44', 4),
    (48, 1, '@OBJ.48', 'obj_luce_temporizzata.gif', '@OBJ.48', 5),
    (30, 2, '@OBJ.30', 'obj_tapparella.gif', '@OBJ.30', 1),
    (27, 2, '@OBJ.27', 'obj_gruppo_autom.gif', '@OBJ.27', 2),
    (47, 2, '@OBJ.47', 'obj_autom_generale.gif', '@OBJ.47', 3),
    (28, 3, '@OBJ.28', 'obj_gestione_carichi.gif', '@OBJ.28', 1),
    (31, 3, '@OBJ.31', 'obj_carico.gif', '@OBJ.31', 2),
    (37, 4, '@OBJ.37', 'obj_zona_temp.gif', '@OBJ.37', 1),
    (34, 4, '@OBJ.34', 'obj_setpoint.gif', '@OBJ.34', 2),
    (35, 4, '@OBJ.35', 'obj_centrale_modo.gif', '@OBJ.35', 3),
    (36, 4, '@OBJ.36', 'obj_programma.gif', '@OBJ.36', 4),
    (38, 4, '@OBJ.38', 'obj_sonda.gif', '@OBJ.38', 5),
    (33, 5, '@OBJ.33', 'obj_antifurto.gif', '@OBJ.33', 1),
    (41, 5, '@OBJ.41', 'obj_stato_antifurto.gif', '@OBJ.41', 2),
    (29, 5, '@OBJ.29', 'obj_allarme_tecnico.gif', '@OBJ.29', 3),
    (24, 6, '@OBJ.24', 'obj_scenario.gif', '@OBJ.24', 1),
    (32, 6, '@OBJ.32', 'obj_scenario_attivato.gif', '@OBJ.32', 2),
    (26, 6, '@OBJ.26', 'obj_modulo_scenari.gif', '@OBJ.26', 3),
    (49, 6, '@OBJ.49', 'obj_scenario_numerato.gif', '@OBJ.49', 4),
    (39, 7, '@OBJ.39', 'obj_ausiliario.gif', '@OBJ.39', 1),
    (40, 7, '@OBJ.40', 'obj_diffusione_sonora.gif', '@OBJ.40', 2),
    (46, 7, '@OBJ.46', 'obj_contatto.gif', '@OBJ.46', 3),
    (8, 8, '@OBJ.8', 'obj_ora.gif', '@OBJ.8', 1),
    (23, 8, '@OBJ.23', 'obj_data_ora.gif', '@OBJ.23', 2),
    (9, 8, '@OBJ.9', 'obj_ritardo.gif', '@OBJ.9', 3),
    (45, 8, '@OBJ.45', 'obj_ritardo_casuale.gif', '@OBJ.45', 4);

-- Areas that accept each object: start trigger, stop trigger, must hold, must not hold,
-- action, else action.
INSERT INTO ASS_OBJ_AREE (ID_OBJ, "TRIGGER", TRIGGERSTOP, COND_OK, COND_KO, ACT, ACT_ELSE) VALUES
    (1, 1, 1, 1, 1, 1, 1),
    (42, 1, 1, 1, 1, 1, 1),
    (43, 0, 0, 1, 1, 1, 1),
    (44, 0, 0, 1, 1, 1, 1),
    (48, 0, 0, 0, 0, 1, 1),
    (30, 1, 1, 1, 1, 1, 1),
    (27, 1, 1, 0, 0, 1, 1),
    (47, 0, 0, 0, 0, 1, 1),
    (28, 1, 1, 1, 1, 1, 1),
    (31, 1, 1, 1, 1, 1, 1),
    (37, 1, 1, 1, 1, 1, 1),
    (34, 0, 0, 0, 0, 1, 1),
    (35, 1, 1, 1, 1, 1, 1),
    (36, 0, 0, 0, 0, 1, 1),
    (38, 0, 0, 1, 1, 0, 0),
    (33, 1, 1, 0, 0, 0, 0),
    (41, 0, 0, 1, 1, 0, 0),
    (29, 1, 1, 1, 1, 0, 0),
    (24, 0, 0, 0, 0, 1, 1),
    (32, 1, 1, 0, 0, 0, 0),
    (26, 1, 1, 0, 0, 1, 1),
    (49, 1, 1, 0, 0, 1, 1),
    (39, 1, 1, 1, 1, 1, 1),
    (40, 0, 0, 0, 0, 1, 1),
    (46, 1, 1, 1, 1, 0, 0),
    (8, 1, 1, 1, 1, 0, 0),
    (23, 1, 1, 1, 0, 0, 0),
    (9, 0, 0, 0, 0, 1, 1),
    (45, 0, 0, 0, 0, 1, 0);

-- The area codes of each object (3 start, 6 stop, 4 must hold, 5 action; 0 is shared by the
-- conditions that must not hold and the else actions).
CREATE TEMP VIEW OBJ_AREA AS
    SELECT ID_OBJ, 3 AS ID_AREA FROM ASS_OBJ_AREE WHERE "TRIGGER" = 1
    UNION SELECT ID_OBJ, 6 FROM ASS_OBJ_AREE WHERE TRIGGERSTOP = 1
    UNION SELECT ID_OBJ, 4 FROM ASS_OBJ_AREE WHERE COND_OK = 1
    UNION SELECT ID_OBJ, 0 FROM ASS_OBJ_AREE WHERE COND_KO = 1 OR ACT_ELSE = 1
    UNION SELECT ID_OBJ, 5 FROM ASS_OBJ_AREE WHERE ACT = 1;

-- WHO of each object, in every area it accepts.
CREATE TEMP TABLE OBJ_WHO (ID_OBJ INTEGER, ID_CHI INTEGER);
INSERT INTO OBJ_WHO VALUES
    (1, 1), (42, 1), (43, 1), (44, 1), (48, 1), (30, 2), (27, 2), (47, 2), (28, 3), (31, 3),
    (37, 4), (34, 4), (35, 4), (36, 4), (38, 4), (33, 5), (41, 5), (29, 5), (24, 6), (32, 6),
    (26, 9), (49, 10), (39, 7), (40, 13), (46, 14), (8, 8), (23, 8), (9, 11), (45, 12);
INSERT INTO ASS_OBJ_CHI (ID_OBJ, ID_CHI, ID_AREA)
    SELECT w.ID_OBJ, w.ID_CHI, a.ID_AREA FROM OBJ_WHO w JOIN OBJ_AREA a ON a.ID_OBJ = w.ID_OBJ;

-- Pictures of the WHAT values.
INSERT INTO ANA_RES_COSA (ID_RES_COSA, IMG) VALUES
    (1, 'res_spento.gif'), (2, 'res_acceso.gif'), (3, 'res_dimmer.gif'), (4, 'res_dimmer100.gif'),
    (5, 'res_temporizzato.gif'), (6, 'res_stop.gif'), (7, 'res_su.gif'), (8, 'res_giu.gif'),
    (9, 'res_carico.gif'), (10, 'res_temperatura.gif'), (11, 'res_setpoint.gif'), (12, 'res_sonda.gif'),
    (13, 'res_allarme.gif'), (14, 'res_inserito.gif'), (15, 'res_disinserito.gif'), (16, 'res_scenario.gif'),
    (17, 'res_pulsante.gif'), (18, 'res_ausiliario.gif'), (19, 'res_audio.gif'), (20, 'res_contatto.gif'),
    (21, 'res_ritardo.gif'), (22, 'res_casuale.gif'), (23, 'res_orologio.gif'), (24, 'res_calendario.gif');

-- WHAT values: id, text, OPEN code, picture.
INSERT INTO ANA_COSA (ID_COSA, DESCRI_COSA, OPEN_COSA, ID_RES_COSA) VALUES
    (1, '@COSA.1', '0', 1),
    (2, '@COSA.2', '1', 2),
    (151, '@COSA.BUTTON|1', '1', 17), (152, '@COSA.BUTTON|2', '2', 17),
    (153, '@COSA.BUTTON|3', '3', 17), (154, '@COSA.BUTTON|4', '4', 17),
    (155, '@COSA.155', '0', 17),
    (160, '@COSA.160', '1', 9), (161, '@COSA.161', '2', 9), (162, '@COSA.162', '0', 9), (163, '@COSA.163', '3', 9),
    (231, '@COSA.231', '0', 24),
    (233, '@COSA.233', '311', 10), (234, '@COSA.234', '302', 10), (235, '@COSA.235', '303', 10),
    (236, '@COSA.236', '#14', 11),
    (237, '@COSA.237', '#14', 11), (238, '@COSA.235', '303', 10), (239, '@COSA.234', '302', 10),
    (240, '@COSA.233', '311', 10),
    (242, '@COSA.242', '3', 19), (243, '@COSA.243', '13', 19), (244, '@COSA.244', '13', 19),
    (258, '@COSA.258', '8', 14), (259, '@COSA.259', '9', 15), (260, '@COSA.260', '15', 13),
    (266, '@COSA.266', '16', 13),
    (261, '@COSA.261', '1', 3), (262, '@COSA.1', '0', 1),
    (263, '@COSA.1', '0', 4), (264, '@COSA.2', '1', 4), (265, '@COSA.265', '2', 4),
    (290, '@COSA.290', '12', 13),
    (301, '@COSA.301', '0', 6), (302, '@COSA.302', '1', 7), (303, '@COSA.303', '2', 8),
    (308, '@COSA.1', '0', 4), (309, '@COSA.2', '1', 4), (310, '@COSA.265', '2', 4),
    (314, '@COSA.314', 'S', 21), (315, '@COSA.315', 'M', 21), (316, '@COSA.316', 'H', 21),
    (351, '@COSA.351', '102', 10), (352, '@COSA.352', '202', 10), (353, '@COSA.235', '303', 10),
    (354, '@COSA.234', '302', 10),
    (361, '@COSA.PROGRAM|1', '3101', 10), (362, '@COSA.PROGRAM|2', '3102', 10),
    (363, '@COSA.PROGRAM|3', '3103', 10),
    (381, '@COSA.381', '0', 12),
    (391, '@COSA.2', '1', 18), (392, '@COSA.1', '0', 18),
    (417, '@COSA.417', '21', 17), (418, '@COSA.418', '22', 17), (419, '@COSA.419', '24', 17),
    (461, '@COSA.461', '31', 20), (462, '@COSA.462', '32', 20),
    (480, '@COSA.480', '1', 5),
    (801, '@COSA.801', '0', 23);
-- Dimmer levels 20 % to 100 % (OPEN 2 to 10).
WITH RECURSIVE n(x) AS (SELECT 3 UNION ALL SELECT x + 1 FROM n WHERE x < 11)
INSERT INTO ANA_COSA (ID_COSA, DESCRI_COSA, OPEN_COSA, ID_RES_COSA)
    SELECT x, '@COSA.LEVEL|' || ((x - 1) * 10), CAST(x - 1 AS TEXT), 3 FROM n;
-- Scenarios 1 to 16 of a scenario unit.
WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < 16)
INSERT INTO ANA_COSA (ID_COSA, DESCRI_COSA, OPEN_COSA, ID_RES_COSA)
    SELECT 269 + x, '@COSA.SCENARIO|' || x, CAST(x AS TEXT), 16 FROM n;

-- WHAT values of each object, in list order. Kind E: only for triggers and conditions; A: only
-- for actions; *: everywhere the object goes.
CREATE TEMP TABLE OBJ_WHAT (ID_OBJ INTEGER, ID_COSA INTEGER, ORDINE INTEGER, KIND TEXT);
INSERT INTO OBJ_WHAT VALUES
    (1, 2, 1, '*'), (1, 1, 2, '*'),
    (42, 261, 1, 'E'), (42, 262, 2, '*'),
    (43, 264, 1, '*'), (43, 263, 2, '*'), (43, 265, 3, '*'),
    (44, 309, 1, '*'), (44, 308, 2, '*'), (44, 310, 3, '*'),
    (48, 480, 1, '*'),
    (30, 302, 1, '*'), (30, 303, 2, '*'), (30, 301, 3, '*'),
    (27, 302, 1, '*'), (27, 303, 2, '*'), (27, 301, 3, '*'),
    (47, 302, 1, '*'), (47, 303, 2, '*'), (47, 301, 3, '*'),
    (28, 160, 1, '*'), (28, 162, 2, '*'), (28, 163, 3, '*'), (28, 161, 4, '*'),
    (31, 160, 1, '*'), (31, 162, 2, '*'), (31, 163, 3, '*'),
    (37, 237, 1, 'A'), (37, 240, 2, '*'), (37, 239, 3, '*'), (37, 238, 4, '*'),
    (34, 236, 1, '*'), (34, 233, 2, '*'), (34, 234, 3, '*'), (34, 235, 4, '*'),
    (35, 351, 1, '*'), (35, 352, 2, '*'), (35, 354, 3, '*'), (35, 353, 4, '*'),
    (36, 361, 1, '*'), (36, 362, 2, '*'), (36, 363, 3, '*'),
    (38, 381, 1, '*'),
    (33, 258, 1, '*'), (33, 259, 2, '*'), (33, 260, 3, '*'), (33, 266, 4, '*'),
    (41, 258, 1, '*'), (41, 259, 2, '*'), (41, 260, 3, '*'),
    (29, 290, 1, '*'),
    (26, 151, 1, '*'), (26, 152, 2, '*'), (26, 153, 3, '*'), (26, 154, 4, '*'), (26, 155, 5, '*'),
    (49, 417, 1, '*'), (49, 418, 2, '*'), (49, 419, 3, '*'),
    (39, 391, 1, '*'), (39, 392, 2, '*'),
    (40, 242, 1, '*'), (40, 243, 2, '*'), (40, 244, 3, '*'),
    (46, 461, 1, '*'), (46, 462, 2, '*'),
    (8, 801, 1, '*'),
    (23, 231, 1, '*'),
    (9, 314, 1, '*'), (9, 315, 2, '*'), (9, 316, 3, '*'),
    (45, 314, 1, '*'), (45, 315, 2, '*'), (45, 316, 3, '*');
WITH RECURSIVE n(x) AS (SELECT 3 UNION ALL SELECT x + 1 FROM n WHERE x < 11)
INSERT INTO OBJ_WHAT SELECT 42, x, x, '*' FROM n;
WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < 16)
INSERT INTO OBJ_WHAT SELECT 24, 269 + x, x, '*' FROM n UNION ALL SELECT 32, 269 + x, x, '*' FROM n;
INSERT INTO ASS_OBJ_COSA (ID_OBJ, ID_COSA, ID_AREA, ORDINE)
    SELECT w.ID_OBJ, w.ID_COSA, a.ID_AREA, w.ORDINE FROM OBJ_WHAT w JOIN OBJ_AREA a ON a.ID_OBJ = w.ID_OBJ
    WHERE w.KIND = '*' OR (w.KIND = 'E' AND a.ID_AREA IN (0, 3, 4, 6)) OR (w.KIND = 'A' AND a.ID_AREA IN (0, 5));

-- WHERE values. 0 is the general address (every device of the WHO); the others come in sets.
INSERT INTO ANA_DOVE (ID_DOVE, DESCRI_DOVE, OPEN_DOVE) VALUES (0, '@DOVE.GENERAL', '0');
-- Rooms 1-9 and points 11-99 (never a multiple of 10), with the same code as their id.
WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < 99)
INSERT INTO ANA_DOVE (ID_DOVE, DESCRI_DOVE, OPEN_DOVE)
    SELECT x, CASE WHEN x < 10 THEN '@DOVE.ROOM|' ELSE '@DOVE.POINT|' END || x, CAST(x AS TEXT)
    FROM n WHERE x % 10 <> 0;
-- Groups 1-9 ("#" and the group), temperature zones 1-9, alarm zones 1-8, scenario units
-- 1-9, auxiliary channels 1-9, loads 1-9, dry contacts 1-9 (code "3" and the contact).
WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < 9)
INSERT INTO ANA_DOVE (ID_DOVE, DESCRI_DOVE, OPEN_DOVE)
              SELECT 100 + x, '@DOVE.GROUP|' || x, '#' || x FROM n
    UNION ALL SELECT 200 + x, '@DOVE.ZONE|' || x, CAST(x AS TEXT) FROM n
    UNION ALL SELECT 300 + x, '@DOVE.ALARMZONE|' || x, '#' || x FROM n WHERE x <= 8
    UNION ALL SELECT 400 + x, '@DOVE.SCENUNIT|' || x, CAST(x AS TEXT) FROM n
    UNION ALL SELECT 500 + x, '@DOVE.AUX|' || x, CAST(x AS TEXT) FROM n
    UNION ALL SELECT 600 + x, '@DOVE.LOAD|' || x, CAST(x AS TEXT) FROM n
    UNION ALL SELECT 3100 + x, '@DOVE.CONTACT|' || x, '3' || x FROM n
    UNION ALL SELECT 4000 + x, '@DOVE.ITEM|' || x, CAST(4000 + x AS TEXT) FROM n;
-- Numbered scenarios 1-32 of the scenario programmer (codes 2001-2032).
WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < 32)
INSERT INTO ANA_DOVE (ID_DOVE, DESCRI_DOVE, OPEN_DOVE)
    SELECT 2000 + x, '@DOVE.CENPLUS|' || x, CAST(2000 + x AS TEXT) FROM n;

-- WHERE sets of each object; KIND as for the WHAT values. GESTIONE_CUSTOM marks the objects
-- whose step dialog has a layout of its own. The time of day (8) and the delays (9, 45) have no
-- WHERE: their step dialog uses the WHERE line for its own fields or leaves it out.
CREATE TEMP TABLE OBJ_WHERE (ID_OBJ INTEGER, FIRST_DOVE INTEGER, LAST_DOVE INTEGER, KIND TEXT);
INSERT INTO OBJ_WHERE VALUES
    (1, 0, 0, 'A'), (1, 1, 99, '*'), (42, 1, 99, '*'), (43, 11, 99, '*'), (44, 1, 9, '*'),
    (48, 11, 99, '*'), (30, 0, 0, 'A'), (30, 1, 99, '*'), (27, 4001, 4009, '*'), (47, 0, 0, '*'),
    (28, 4001, 4009, '*'), (31, 601, 609, '*'), (37, 201, 209, '*'), (34, 0, 0, '*'), (35, 0, 0, '*'),
    (36, 0, 0, '*'), (38, 201, 209, '*'), (33, 301, 308, '*'), (41, 301, 308, '*'), (29, 0, 0, '*'),
    (24, 401, 409, '*'), (32, 401, 409, '*'), (26, 4001, 4009, '*'), (49, 2001, 2032, '*'),
    (39, 501, 509, '*'), (40, 0, 9, '*'), (46, 3101, 3109, '*'), (23, 0, 0, '*');
CREATE TEMP TABLE CUSTOM_OBJ (ID_OBJ INTEGER PRIMARY KEY);
INSERT INTO CUSTOM_OBJ VALUES (26), (27), (28), (30), (34), (35), (36), (37), (38), (43), (44), (48), (49);
INSERT INTO ASS_OBJ_DOVE (ID_OBJ, ID_DOVE, ID_AREA, ORDINE, GESTIONE_CUSTOM)
    SELECT w.ID_OBJ, d.ID_DOVE, a.ID_AREA,
           ROW_NUMBER() OVER (PARTITION BY w.ID_OBJ, a.ID_AREA ORDER BY d.ID_DOVE),
           w.ID_OBJ IN (SELECT ID_OBJ FROM CUSTOM_OBJ)
    FROM OBJ_WHERE w JOIN OBJ_AREA a ON a.ID_OBJ = w.ID_OBJ
    JOIN ANA_DOVE d ON d.ID_DOVE BETWEEN w.FIRST_DOVE AND w.LAST_DOVE
    WHERE w.KIND = '*' OR (w.KIND = 'A' AND a.ID_AREA IN (0, 5));

-- Alarm system engaged or disengaged, and all loads, concern no single zone or load.
INSERT INTO ANA_NOT_COSA_DOVE (ID_OBJ, ID_COSA, ID_DOVE)
              SELECT 33, 258, ID_DOVE FROM ANA_DOVE WHERE ID_DOVE BETWEEN 301 AND 308
    UNION ALL SELECT 33, 259, ID_DOVE FROM ANA_DOVE WHERE ID_DOVE BETWEEN 301 AND 308
    UNION ALL SELECT 41, 258, ID_DOVE FROM ANA_DOVE WHERE ID_DOVE BETWEEN 301 AND 308
    UNION ALL SELECT 41, 259, ID_DOVE FROM ANA_DOVE WHERE ID_DOVE BETWEEN 301 AND 308
    UNION ALL SELECT 28, 161, ID_DOVE FROM ANA_DOVE WHERE ID_DOVE BETWEEN 4001 AND 4009;

-- Bus levels: 3 the private riser, 4 a local bus behind an expansion interface whose address
-- digits run from 1 to 9 (two digits for rules 2 and 3, one for rule 4).
INSERT INTO ANA_RULE_OPEN_EXT (ID_OPEN_EXT, DESCRI, PREFIX_LEVEL, LEVEL_OPEN, PREFIX_ADD, NUM_DIGIT_ADD,
                               MIN_ADD_I1, MIN_ADD_I2, MIN_ADD_I3, MIN_ADD_I4,
                               MAX_ADD_I1, MAX_ADD_I2, MAX_ADD_I3, MAX_ADD_I4) VALUES
    (1, '@RULE.1', '#', '3', '', 0, 0, 0, 0, 0, 0, 0, 0, 0),
    (2, '@RULE.2', '#', '4', '#', 2, 0, 0, 1, 1, 0, 0, 9, 9),
    (3, '@RULE.3', '#', '3', '#', 2, 0, 0, 1, 1, 0, 0, 9, 9),
    (4, '@RULE.4', '#', '4', '#', 1, 0, 0, 0, 1, 0, 0, 0, 9);
INSERT INTO ASS_RULE_OPEN_DOVE (ID_DOVE, ID_OPEN_EXT)
              SELECT ID_DOVE, 1 FROM ANA_DOVE WHERE ID_DOVE BETWEEN 1 AND 99
    UNION ALL SELECT ID_DOVE, 2 FROM ANA_DOVE WHERE ID_DOVE BETWEEN 1 AND 99
    UNION ALL SELECT ID_DOVE, 3 FROM ANA_DOVE WHERE ID_DOVE BETWEEN 101 AND 109
    UNION ALL SELECT ID_DOVE, 2 FROM ANA_DOVE WHERE ID_DOVE BETWEEN 4001 AND 4009
    UNION ALL SELECT ID_DOVE, 4 FROM ANA_DOVE WHERE ID_DOVE BETWEEN 4001 AND 4009
    UNION ALL SELECT ID_DOVE, 4 FROM ANA_DOVE WHERE ID_DOVE BETWEEN 2001 AND 2032;

-- The twelve kinds of time window: hour (single, band, any) by days (all week, some days) by
-- dates (always, a period).
INSERT INTO ASS_RES_TIME (ID_RES, ORA_SINGOLA, FASCIA_ORA, TUTTA_SETT, PIANO_SETT, SEMPRE, DADATA_ADATA)
    SELECT 100 + h.n * 4 + w.n * 2 + d.n + 1, h.single, h.band, w.allweek, 1 - w.allweek, d.always, 1 - d.always
    FROM (SELECT 0 AS n, 1 AS single, 0 AS band UNION ALL SELECT 1, 0, 1 UNION ALL SELECT 2, 0, 0) h,
         (SELECT 0 AS n, 1 AS allweek UNION ALL SELECT 1, 0) w,
         (SELECT 0 AS n, 1 AS always UNION ALL SELECT 1, 0) d;
INSERT INTO ANA_RES_COSA (ID_RES_COSA, IMG)
    SELECT ID_RES, 'res_fascia_' || (ID_RES - 100) || '.gif' FROM ASS_RES_TIME;

-- Frame templates of the compiler.
INSERT INTO ANA_OPEN_RULE_COMPILE (ID_OBJ, ID_COSA, TRIGGER_START_AREA, TRIGGER_STOP_AREA, COND_OK_AREA, ACT_AREA,
                                   OPEN_FIELD_1, OPEN_FIELD_2, OPEN_FIELD_3, OPEN_FIELD_4, OPEN_FIELD_5, OPEN_FIELD_6)
VALUES
    -- Dimmers with 100 levels: level X at speed V; the status request of the level.
    (43, 263, 0, 0, 0, 1, '#ID_CHI', 'ID_DOVE', '#1', 'X', 'V', NULL),
    (43, 264, 0, 0, 0, 1, '#ID_CHI', 'ID_DOVE', '#1', 'X', 'V', NULL),
    (43, 265, 0, 0, 0, 1, '#ID_CHI', 'ID_DOVE', '#1', 'X', 'V', NULL),
    (43, 263, 0, 0, 1, 0, '#ID_CHI', 'ID_DOVE', '1', NULL, NULL, NULL),
    (43, 264, 0, 0, 1, 0, '#ID_CHI', 'ID_DOVE', '1', NULL, NULL, NULL),
    (43, 265, 0, 0, 1, 0, '#ID_CHI', 'ID_DOVE', '1', NULL, NULL, NULL),
    (44, 308, 0, 0, 0, 1, '#ID_CHI', 'ID_DOVE', '#1', 'X', 'V', NULL),
    (44, 309, 0, 0, 0, 1, '#ID_CHI', 'ID_DOVE', '#1', 'X', 'V', NULL),
    (44, 310, 0, 0, 0, 1, '#ID_CHI', 'ID_DOVE', '#1', 'X', 'V', NULL),
    (44, 308, 0, 0, 1, 0, '#ID_CHI', 'ID_DOVE', '1', NULL, NULL, NULL),
    (44, 309, 0, 0, 1, 0, '#ID_CHI', 'ID_DOVE', '1', NULL, NULL, NULL),
    (44, 310, 0, 0, 1, 0, '#ID_CHI', 'ID_DOVE', '1', NULL, NULL, NULL),
    -- Timed light: hours, minutes and seconds.
    (48, 480, 0, 0, 0, 1, '#ID_CHI', 'ID_DOVE', '#2', 'ORE', 'MINUTI', 'SECONDI'),
    -- Set points: the temperature in tenths with its sign digit, then the mode.
    (34, 236, 0, 0, 0, 1, '#ID_CHI', '#ID_DOVE', '#14', 'PARAM1', '3', NULL),
    (37, 237, 0, 0, 0, 1, '#ID_CHI', 'ID_DOVE', '#14', 'PARAM1', '1', NULL),
    -- Central unit modes go to the central unit ("#0").
    (35, 351, 0, 0, 0, 1, 'ID_CHI', 'ID_COSA', '#0', NULL, NULL, NULL),
    (35, 352, 0, 0, 0, 1, 'ID_CHI', 'ID_COSA', '#0', NULL, NULL, NULL),
    (35, 353, 0, 0, 0, 1, 'ID_CHI', 'ID_COSA', '#0', NULL, NULL, NULL),
    (35, 354, 0, 0, 0, 1, 'ID_CHI', 'ID_COSA', '#0', NULL, NULL, NULL),
    -- Probe: the measured temperature of the zone.
    (38, 381, 0, 0, 1, 0, '#ID_CHI', 'ID_DOVE', '0', NULL, NULL, NULL);
