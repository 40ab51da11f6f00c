/*
 * Places a classification code in its chapter and block using two fixed tables. categoryOf cuts
 * any input down to a three-character category (one letter and two digits, upper case, dots
 * dropped). placementOf then takes the first chapter whose inclusive first-to-last span holds that
 * category and, within it, the first block that does, while chapterNumbered looks up a chapter by
 * its Roman numeral. Spans are compared as plain strings, which orders categories correctly only
 * because every category and every bound has the same letter-digit-digit shape. The tables are
 * constants, so the functions share no changing state and can be called in any order.
 */
#include "practice/IcdChapters.h"

#include <array>

namespace {

// One inclusive span of categories with its title, used both for a chapter's whole span and for a
// single block. Its bounds are three-character strings, so they compare with a category position
// by position.
struct Entry
{
    // Lowest category in the span, included, such as "A00".
    const char* first;
    // Highest category in the span, also included: the block from "B99" to "B99" holds exactly one
    // category.
    const char* last;
    // Text that rangeOf hands out as the span's title.
    const char* title;
};

// A chapter: its Roman numeral and the span it covers. Blocks sit in a separate table rather than
// nested under their chapter, and they are tied to a chapter only by lying inside its span.
struct Chapter
{
    // Roman numeral in upper case, as written in the table; chapterNumbered matches it regardless
    // of case.
    const char* number;
    // Whole span of the chapter, which may cross letters: chapter XIX runs from S00 to T98, and
    // chapter XX from V01 to Y98.
    Entry range;
};

// The 22 chapters of the classification (WHO edition), U last as it was added last.
constexpr std::array kChapters = {
    Chapter{"I", {"A00", "B99", "Certain infectious and parasitic diseases"}},
    Chapter{"II", {"C00", "D48", "Neoplasms"}},
    Chapter{"III",
            {"D50", "D89",
             "Diseases of the blood and blood-forming organs and certain disorders involving the "
             "immune mechanism"}},
    Chapter{"IV", {"E00", "E90", "Endocrine, nutritional and metabolic diseases"}},
    Chapter{"V", {"F00", "F99", "Mental and behavioural disorders"}},
    Chapter{"VI", {"G00", "G99", "Diseases of the nervous system"}},
    Chapter{"VII", {"H00", "H59", "Diseases of the eye and adnexa"}},
    Chapter{"VIII", {"H60", "H95", "Diseases of the ear and mastoid process"}},
    Chapter{"IX", {"I00", "I99", "Diseases of the circulatory system"}},
    Chapter{"X", {"J00", "J99", "Diseases of the respiratory system"}},
    Chapter{"XI", {"K00", "K93", "Diseases of the digestive system"}},
    Chapter{"XII", {"L00", "L99", "Diseases of the skin and subcutaneous tissue"}},
    Chapter{"XIII", {"M00", "M99", "Diseases of the musculoskeletal system and connective tissue"}},
    Chapter{"XIV", {"N00", "N99", "Diseases of the genitourinary system"}},
    Chapter{"XV", {"O00", "O99", "Pregnancy, childbirth and the puerperium"}},
    Chapter{"XVI", {"P00", "P96", "Certain conditions originating in the perinatal period"}},
    Chapter{"XVII",
            {"Q00", "Q99", "Congenital malformations, deformations and chromosomal abnormalities"}},
    Chapter{"XVIII",
            {"R00", "R99",
             "Symptoms, signs and abnormal clinical and laboratory findings, not elsewhere "
             "classified"}},
    Chapter{"XIX",
            {"S00", "T98", "Injury, poisoning and certain other consequences of external causes"}},
    Chapter{"XX", {"V01", "Y98", "External causes of morbidity and mortality"}},
    Chapter{"XXI",
            {"Z00", "Z99", "Factors influencing health status and contact with health services"}},
    Chapter{"XXII", {"U00", "U99", "Codes for special purposes"}},
};

// The blocks, in the classification's order; where a block is split further, the finer blocks.
constexpr std::array kBlocks = {
    Entry{"A00", "A09", "Intestinal infectious diseases"},
    Entry{"A15", "A19", "Tuberculosis"},
    Entry{"A20", "A28", "Certain zoonotic bacterial diseases"},
    Entry{"A30", "A49", "Other bacterial diseases"},
    Entry{"A50", "A64", "Infections with a predominantly sexual mode of transmission"},
    Entry{"A65", "A69", "Other spirochaetal diseases"},
    Entry{"A70", "A74", "Other diseases caused by chlamydiae"},
    Entry{"A75", "A79", "Rickettsioses"},
    Entry{"A80", "A89", "Viral infections of the central nervous system"},
    Entry{"A90", "A99", "Arthropod-borne viral fevers and viral haemorrhagic fevers"},
    Entry{"B00", "B09", "Viral infections characterized by skin and mucous membrane lesions"},
    Entry{"B15", "B19", "Viral hepatitis"},
    Entry{"B20", "B24", "Human immunodeficiency virus [HIV] disease"},
    Entry{"B25", "B34", "Other viral diseases"},
    Entry{"B35", "B49", "Mycoses"},
    Entry{"B50", "B64", "Protozoal diseases"},
    Entry{"B65", "B83", "Helminthiases"},
    Entry{"B85", "B89", "Pediculosis, acariasis and other infestations"},
    Entry{"B90", "B94", "Sequelae of infectious and parasitic diseases"},
    Entry{"B95", "B98", "Bacterial, viral and other infectious agents"},
    Entry{"B99", "B99", "Other infectious diseases"},
    Entry{"C00", "C14", "Malignant neoplasms of lip, oral cavity and pharynx"},
    Entry{"C15", "C26", "Malignant neoplasms of digestive organs"},
    Entry{"C30", "C39", "Malignant neoplasms of respiratory and intrathoracic organs"},
    Entry{"C40", "C41", "Malignant neoplasms of bone and articular cartilage"},
    Entry{"C43", "C44", "Melanoma and other malignant neoplasms of skin"},
    Entry{"C45", "C49", "Malignant neoplasms of mesothelial and soft tissue"},
    Entry{"C50", "C50", "Malignant neoplasm of breast"},
    Entry{"C51", "C58", "Malignant neoplasms of female genital organs"},
    Entry{"C60", "C63", "Malignant neoplasms of male genital organs"},
    Entry{"C64", "C68", "Malignant neoplasms of urinary tract"},
    Entry{"C69", "C72",
          "Malignant neoplasms of eye, brain and other parts of central nervous system"},
    Entry{"C73", "C75", "Malignant neoplasms of thyroid and other endocrine glands"},
    Entry{"C76", "C80", "Malignant neoplasms of ill-defined, secondary and unspecified sites"},
    Entry{"C81", "C96",
          "Malignant neoplasms, stated or presumed to be primary, of lymphoid, haematopoietic "
          "and related tissue"},
    Entry{"C97", "C97", "Malignant neoplasms of independent (primary) multiple sites"},
    Entry{"D00", "D09", "In situ neoplasms"},
    Entry{"D10", "D36", "Benign neoplasms"},
    Entry{"D37", "D48", "Neoplasms of uncertain or unknown behaviour"},
    Entry{"D50", "D53", "Nutritional anaemias"},
    Entry{"D55", "D59", "Haemolytic anaemias"},
    Entry{"D60", "D64", "Aplastic and other anaemias"},
    Entry{"D65", "D69", "Coagulation defects, purpura and other haemorrhagic conditions"},
    Entry{"D70", "D77", "Other diseases of blood and blood-forming organs"},
    Entry{"D80", "D89", "Certain disorders involving the immune mechanism"},
    Entry{"E00", "E07", "Disorders of thyroid gland"},
    Entry{"E10", "E14", "Diabetes mellitus"},
    Entry{"E15", "E16", "Other disorders of glucose regulation and pancreatic internal secretion"},
    Entry{"E20", "E35", "Disorders of other endocrine glands"},
    Entry{"E40", "E46", "Malnutrition"},
    Entry{"E50", "E64", "Other nutritional deficiencies"},
    Entry{"E65", "E68", "Obesity and other hyperalimentation"},
    Entry{"E70", "E90", "Metabolic disorders"},
    Entry{"F00", "F09", "Organic, including symptomatic, mental disorders"},
    Entry{"F10", "F19", "Mental and behavioural disorders due to psychoactive substance use"},
    Entry{"F20", "F29", "Schizophrenia, schizotypal and delusional disorders"},
    Entry{"F30", "F39", "Mood [affective] disorders"},
    Entry{"F40", "F48", "Neurotic, stress-related and somatoform disorders"},
    Entry{"F50", "F59",
          "Behavioural syndromes associated with physiological disturbances and physical "
          "factors"},
    Entry{"F60", "F69", "Disorders of adult personality and behaviour"},
    Entry{"F70", "F79", "Mental retardation"},
    Entry{"F80", "F89", "Disorders of psychological development"},
    Entry{"F90", "F98",
          "Behavioural and emotional disorders with onset usually occurring in childhood and "
          "adolescence"},
    Entry{"F99", "F99", "Unspecified mental disorder"},
    Entry{"G00", "G09", "Inflammatory diseases of the central nervous system"},
    Entry{"G10", "G14", "Systemic atrophies primarily affecting the central nervous system"},
    Entry{"G20", "G26", "Extrapyramidal and movement disorders"},
    Entry{"G30", "G32", "Other degenerative diseases of the nervous system"},
    Entry{"G35", "G37", "Demyelinating diseases of the central nervous system"},
    Entry{"G40", "G47", "Episodic and paroxysmal disorders"},
    Entry{"G50", "G59", "Nerve, nerve root and plexus disorders"},
    Entry{"G60", "G64", "Polyneuropathies and other disorders of the peripheral nervous system"},
    Entry{"G70", "G73", "Diseases of myoneural junction and muscle"},
    Entry{"G80", "G83", "Cerebral palsy and other paralytic syndromes"},
    Entry{"G90", "G99", "Other disorders of the nervous system"},
    Entry{"H00", "H06", "Disorders of eyelid, lacrimal system and orbit"},
    Entry{"H10", "H13", "Disorders of conjunctiva"},
    Entry{"H15", "H22", "Disorders of sclera, cornea, iris and ciliary body"},
    Entry{"H25", "H28", "Disorders of lens"},
    Entry{"H30", "H36", "Disorders of choroid and retina"},
    Entry{"H40", "H42", "Glaucoma"},
    Entry{"H43", "H45", "Disorders of vitreous body and globe"},
    Entry{"H46", "H48", "Disorders of optic nerve and visual pathways"},
    Entry{"H49", "H52",
          "Disorders of ocular muscles, binocular movement, accommodation and refraction"},
    Entry{"H53", "H54", "Visual disturbances and blindness"},
    Entry{"H55", "H59", "Other disorders of eye and adnexa"},
    Entry{"H60", "H62", "Diseases of external ear"},
    Entry{"H65", "H75", "Diseases of middle ear and mastoid"},
    Entry{"H80", "H83", "Diseases of inner ear"},
    Entry{"H90", "H95", "Other disorders of ear"},
    Entry{"I00", "I02", "Acute rheumatic fever"},
    Entry{"I05", "I09", "Chronic rheumatic heart diseases"},
    Entry{"I10", "I15", "Hypertensive diseases"},
    Entry{"I20", "I25", "Ischaemic heart diseases"},
    Entry{"I26", "I28", "Pulmonary heart disease and diseases of pulmonary circulation"},
    Entry{"I30", "I52", "Other forms of heart disease"},
    Entry{"I60", "I69", "Cerebrovascular diseases"},
    Entry{"I70", "I79", "Diseases of arteries, arterioles and capillaries"},
    Entry{"I80", "I89",
          "Diseases of veins, lymphatic vessels and lymph nodes, not elsewhere classified"},
    Entry{"I95", "I99", "Other and unspecified disorders of the circulatory system"},
    Entry{"J00", "J06", "Acute upper respiratory infections"},
    Entry{"J09", "J18", "Influenza and pneumonia"},
    Entry{"J20", "J22", "Other acute lower respiratory infections"},
    Entry{"J30", "J39", "Other diseases of upper respiratory tract"},
    Entry{"J40", "J47", "Chronic lower respiratory diseases"},
    Entry{"J60", "J70", "Lung diseases due to external agents"},
    Entry{"J80", "J84", "Other respiratory diseases principally affecting the interstitium"},
    Entry{"J85", "J86", "Suppurative and necrotic conditions of lower respiratory tract"},
    Entry{"J90", "J94", "Other diseases of pleura"},
    Entry{"J95", "J99", "Other diseases of the respiratory system"},
    Entry{"K00", "K14", "Diseases of oral cavity, salivary glands and jaws"},
    Entry{"K20", "K31", "Diseases of oesophagus, stomach and duodenum"},
    Entry{"K35", "K38", "Diseases of appendix"},
    Entry{"K40", "K46", "Hernia"},
    Entry{"K50", "K52", "Noninfective enteritis and colitis"},
    Entry{"K55", "K64", "Other diseases of intestines"},
    Entry{"K65", "K67", "Diseases of peritoneum"},
    Entry{"K70", "K77", "Diseases of liver"},
    Entry{"K80", "K87", "Disorders of gallbladder, biliary tract and pancreas"},
    Entry{"K90", "K93", "Other diseases of the digestive system"},
    Entry{"L00", "L08", "Infections of the skin and subcutaneous tissue"},
    Entry{"L10", "L14", "Bullous disorders"},
    Entry{"L20", "L30", "Dermatitis and eczema"},
    Entry{"L40", "L45", "Papulosquamous disorders"},
    Entry{"L50", "L54", "Urticaria and erythema"},
    Entry{"L55", "L59", "Radiation-related disorders of the skin and subcutaneous tissue"},
    Entry{"L60", "L75", "Disorders of skin appendages"},
    Entry{"L80", "L99", "Other disorders of the skin and subcutaneous tissue"},
    Entry{"M00", "M03", "Infectious arthropathies"},
    Entry{"M05", "M14", "Inflammatory polyarthropathies"},
    Entry{"M15", "M19", "Arthrosis"},
    Entry{"M20", "M25", "Other joint disorders"},
    Entry{"M30", "M36", "Systemic connective tissue disorders"},
    Entry{"M40", "M43", "Deforming dorsopathies"},
    Entry{"M45", "M49", "Spondylopathies"},
    Entry{"M50", "M54", "Other dorsopathies"},
    Entry{"M60", "M63", "Disorders of muscles"},
    Entry{"M65", "M68", "Disorders of synovium and tendon"},
    Entry{"M70", "M79", "Other soft tissue disorders"},
    Entry{"M80", "M85", "Disorders of bone density and structure"},
    Entry{"M86", "M90", "Other osteopathies"},
    Entry{"M91", "M94", "Chondropathies"},
    Entry{"M95", "M99", "Other disorders of the musculoskeletal system and connective tissue"},
    Entry{"N00", "N08", "Glomerular diseases"},
    Entry{"N10", "N16", "Renal tubulo-interstitial diseases"},
    Entry{"N17", "N19", "Renal failure"},
    Entry{"N20", "N23", "Urolithiasis"},
    Entry{"N25", "N29", "Other disorders of kidney and ureter"},
    Entry{"N30", "N39", "Other diseases of urinary system"},
    Entry{"N40", "N51", "Diseases of male genital organs"},
    Entry{"N60", "N64", "Disorders of breast"},
    Entry{"N70", "N77", "Inflammatory diseases of female pelvic organs"},
    Entry{"N80", "N98", "Noninflammatory disorders of female genital tract"},
    Entry{"N99", "N99", "Other disorders of the genitourinary system"},
    Entry{"O00", "O08", "Pregnancy with abortive outcome"},
    Entry{"O10", "O16",
          "Oedema, proteinuria and hypertensive disorders in pregnancy, childbirth and the "
          "puerperium"},
    Entry{"O20", "O29", "Other maternal disorders predominantly related to pregnancy"},
    Entry{"O30", "O48",
          "Maternal care related to the fetus and amniotic cavity and possible delivery "
          "problems"},
    Entry{"O60", "O75", "Complications of labour and delivery"},
    Entry{"O80", "O84", "Delivery"},
    Entry{"O85", "O92", "Complications predominantly related to the puerperium"},
    Entry{"O94", "O99", "Other obstetric conditions, not elsewhere classified"},
    Entry{"P00", "P04",
          "Fetus and newborn affected by maternal factors and by complications of pregnancy, "
          "labour and delivery"},
    Entry{"P05", "P08", "Disorders related to length of gestation and fetal growth"},
    Entry{"P10", "P15", "Birth trauma"},
    Entry{"P20", "P29",
          "Respiratory and cardiovascular disorders specific to the perinatal period"},
    Entry{"P35", "P39", "Infections specific to the perinatal period"},
    Entry{"P50", "P61", "Haemorrhagic and haematological disorders of fetus and newborn"},
    Entry{"P70", "P74",
          "Transitory endocrine and metabolic disorders specific to fetus and newborn"},
    Entry{"P75", "P78", "Digestive system disorders of fetus and newborn"},
    Entry{"P80", "P83",
          "Conditions involving the integument and temperature regulation of fetus and newborn"},
    Entry{"P90", "P96", "Other disorders originating in the perinatal period"},
    Entry{"Q00", "Q07", "Congenital malformations of the nervous system"},
    Entry{"Q10", "Q18", "Congenital malformations of eye, ear, face and neck"},
    Entry{"Q20", "Q28", "Congenital malformations of the circulatory system"},
    Entry{"Q30", "Q34", "Congenital malformations of the respiratory system"},
    Entry{"Q35", "Q37", "Cleft lip and cleft palate"},
    Entry{"Q38", "Q45", "Other congenital malformations of the digestive system"},
    Entry{"Q50", "Q56", "Congenital malformations of genital organs"},
    Entry{"Q60", "Q64", "Congenital malformations of the urinary system"},
    Entry{"Q65", "Q79", "Congenital malformations and deformations of the musculoskeletal system"},
    Entry{"Q80", "Q89", "Other congenital malformations"},
    Entry{"Q90", "Q99", "Chromosomal abnormalities, not elsewhere classified"},
    Entry{"R00", "R09", "Symptoms and signs involving the circulatory and respiratory systems"},
    Entry{"R10", "R19", "Symptoms and signs involving the digestive system and abdomen"},
    Entry{"R20", "R23", "Symptoms and signs involving the skin and subcutaneous tissue"},
    Entry{"R25", "R29", "Symptoms and signs involving the nervous and musculoskeletal systems"},
    Entry{"R30", "R39", "Symptoms and signs involving the urinary system"},
    Entry{"R40", "R46",
          "Symptoms and signs involving cognition, perception, emotional state and behaviour"},
    Entry{"R47", "R49", "Symptoms and signs involving speech and voice"},
    Entry{"R50", "R69", "General symptoms and signs"},
    Entry{"R70", "R79", "Abnormal findings on examination of blood, without diagnosis"},
    Entry{"R80", "R82", "Abnormal findings on examination of urine, without diagnosis"},
    Entry{"R83", "R89",
          "Abnormal findings on examination of other body fluids, substances and tissues, "
          "without diagnosis"},
    Entry{"R90", "R94",
          "Abnormal findings on diagnostic imaging and in function studies, without diagnosis"},
    Entry{"R95", "R99", "Ill-defined and unknown causes of mortality"},
    Entry{"S00", "S09", "Injuries to the head"},
    Entry{"S10", "S19", "Injuries to the neck"},
    Entry{"S20", "S29", "Injuries to the thorax"},
    Entry{"S30", "S39", "Injuries to the abdomen, lower back, lumbar spine and pelvis"},
    Entry{"S40", "S49", "Injuries to the shoulder and upper arm"},
    Entry{"S50", "S59", "Injuries to the elbow and forearm"},
    Entry{"S60", "S69", "Injuries to the wrist and hand"},
    Entry{"S70", "S79", "Injuries to the hip and thigh"},
    Entry{"S80", "S89", "Injuries to the knee and lower leg"},
    Entry{"S90", "S99", "Injuries to the ankle and foot"},
    Entry{"T00", "T07", "Injuries involving multiple body regions"},
    Entry{"T08", "T14", "Injuries to unspecified part of trunk, limb or body region"},
    Entry{"T15", "T19", "Effects of foreign body entering through natural orifice"},
    Entry{"T20", "T32", "Burns and corrosions"},
    Entry{"T33", "T35", "Frostbite"},
    Entry{"T36", "T50", "Poisoning by drugs, medicaments and biological substances"},
    Entry{"T51", "T65", "Toxic effects of substances chiefly nonmedicinal as to source"},
    Entry{"T66", "T78", "Other and unspecified effects of external causes"},
    Entry{"T79", "T79", "Certain early complications of trauma"},
    Entry{"T80", "T88", "Complications of surgical and medical care, not elsewhere classified"},
    Entry{"T90", "T98",
          "Sequelae of injuries, of poisoning and of other consequences of external causes"},
    Entry{"U00", "U49",
          "Provisional assignment of new diseases of uncertain etiology or emergency use"},
    Entry{"U82", "U85", "Resistance to antimicrobial and antineoplastic drugs"},
    Entry{"V01", "V99", "Transport accidents"},
    Entry{"W00", "X59", "Other external causes of accidental injury"},
    Entry{"X60", "X84", "Intentional self-harm"},
    Entry{"X85", "Y09", "Assault"},
    Entry{"Y10", "Y34", "Event of undetermined intent"},
    Entry{"Y35", "Y36", "Legal intervention and operations of war"},
    Entry{"Y40", "Y84", "Complications of medical and surgical care"},
    Entry{"Y85", "Y89", "Sequelae of external causes of morbidity and mortality"},
    Entry{"Y90", "Y98",
          "Supplementary factors related to causes of morbidity and mortality classified "
          "elsewhere"},
    Entry{"Z00", "Z13", "Persons encountering health services for examination and investigation"},
    Entry{"Z20", "Z29", "Persons with potential health hazards related to communicable diseases"},
    Entry{"Z30", "Z39",
          "Persons encountering health services in circumstances related to reproduction"},
    Entry{"Z40", "Z54",
          "Persons encountering health services for specific procedures and health care"},
    Entry{"Z55", "Z65",
          "Persons with potential health hazards related to socioeconomic and psychosocial "
          "circumstances"},
    Entry{"Z70", "Z76", "Persons encountering health services in other circumstances"},
    Entry{"Z80", "Z99",
          "Persons with potential health hazards related to family and personal history and "
          "certain conditions influencing health status"},
};

// True when category lies between the entry's bounds, both included. The comparison goes by UTF-16
// code unit from the left, so "K93" is inside K00..K93 and "K94" is not, and "T05" is inside
// S00..T98 because T comes after S and "T05" is below "T98".
bool inRange(const QString& category, const Entry& entry)
{
    // The category must be exactly three characters: a longer string such as "K93.1" sorts above
    // "K93" and would fall outside K00..K93, which is why callers pass categoryOf's result, not
    // the raw code.
    return category >= QLatin1String(entry.first) && category <= QLatin1String(entry.last);
}

// Builds the public Range from a table entry, passing first bound, last bound and title in that
// order.
IcdChapters::Range rangeOf(const Entry& entry)
{
    return {QLatin1String(entry.first), QLatin1String(entry.last), QLatin1String(entry.title)};
}

} // namespace

// Reduces a code as typed to its category. Surrounding white space is trimmed, dots are skipped,
// letters are upper-cased, and only the first three kept characters are looked at. So " E11.9" and
// "e.1.19" both give "E11", while "E1", "E 11" and "11E" give an empty string.
QString IcdChapters::categoryOf(QStringView code)
{
    // A letter and two digits, in plain ASCII: "É11" is no code of the classification.
    QString category;
    // trimmed() removes only leading and trailing white space, so a space inside the code is kept
    // and makes the check below fail.
    for (const QChar c : code.trimmed()) {
        // Stops at the third kept character, so whatever follows the category, such as a
        // subdivision after the dot, is never examined.
        if (category.size() == 3)
            break;
        // Dots are dropped wherever they stand, not only after the category. toUpper can turn a
        // non-ASCII letter into another non-ASCII one, which the range test below still refuses.
        if (c != u'.')
            category += c.toUpper();
    }
    // The size test comes first, so at() is never asked past the end of a short input. Each
    // position is then checked against plain ASCII ranges; a full-width digit or an accented
    // capital in any of the three places makes the whole input no category.
    if (category.size() < 3 || category.at(0) < u'A' || category.at(0) > u'Z' ||
        category.at(1) < u'0' || category.at(1) > u'9' || category.at(2) < u'0' ||
        category.at(2) > u'9')
        return QString();
    // Always exactly one ASCII capital followed by two ASCII digits here, which is the shape
    // inRange relies on when comparing strings.
    return category;
}

// Finds where a code sits: the chapter numeral, the chapter's span and, when a block holds it, the
// block. Returns nullopt for input that categoryOf refuses and for a category that no chapter span
// contains.
std::optional<IcdChapters::Placement> IcdChapters::placementOf(QStringView code)
{
    const QString category = categoryOf(code);
    // An empty category means the input was refused, so neither table is searched.
    if (category.isEmpty())
        return std::nullopt;
    // Chapters are tried in table order and the first whose span holds the category is taken. No
    // two chapter spans in the table overlap, so the order only decides how soon the search ends;
    // the U chapter being last changes no result.
    for (const Chapter& chapter : kChapters) {
        // A category in a gap between chapter spans, such as "D49" (after D48, before D50), "H96"
        // or "V00", matches no chapter and ends as nullopt below.
        if (!inRange(category, chapter.range))
            continue;
        // The block starts empty and is filled only if some block span holds the category.
        Placement placement{QLatin1String(chapter.number), rangeOf(chapter.range), {}};
        // Blocks are searched across the whole table, not just this chapter's part, in table
        // order, and the first hit is kept.
        for (const Entry& block : kBlocks) {
            // A category inside the chapter but in no block, such as "A10" (between A09 and A15)
            // or "U60" (between U49 and U82), leaves the block empty while the chapter is still
            // returned.
            if (inRange(category, block)) {
                placement.block = rangeOf(block);
                break;
            }
        }
        // Worked through: "J45.9" gives category "J45", chapter X with span J00..J99, and block
        // J40..J47.
        return placement;
    }
    // Reached only when categoryOf accepted the code but no chapter span holds its category.
    return std::nullopt;
}

// Looks up a chapter by numeral with case ignored: "xix" and "XIX" both give S00..T98 with its
// title. The numeral must match whole and alone, because nothing is trimmed or converted, so "19",
// " XIX" and "XIX." all give nullopt.
std::optional<IcdChapters::Range> IcdChapters::chapterNumbered(QStringView number)
{
    for (const Chapter& chapter : kChapters) {
        // Equal only when the lengths match as well, so "X" finds chapter X and never chapter XX
        // or XXI.
        if (number.compare(QLatin1String(chapter.number), Qt::CaseInsensitive) == 0)
            return rangeOf(chapter.range);
    }
    // Nullopt for any text other than one of the 22 numerals in the table.
    return std::nullopt;
}
