<?xml version="1.0" encoding="ISO-8859-1" ?>
<root>
<key>RillaScript</key>
<app_MAJOR>2</app_MAJOR>
<app_Minor>0</app_Minor>
<app_Revision>45</app_Revision>
<descrizione>Evening lights</descrizione>
<ABILITA>
<CONF_A>0</CONF_A>
<CONF_PL>0</CONF_PL>
<INTERFACCIA>0</INTERFACCIA>
<LIVELLO>3</LIVELLO>
<PULSANTE>0</PULSANTE>
</ABILITA>
<DISABILITA>
<CONF_A>0</CONF_A>
<CONF_PL>0</CONF_PL>
<INTERFACCIA>1</INTERFACCIA>
<LIVELLO>3</LIVELLO>
<PULSANTE>0</PULSANTE>
</DISABILITA>
<project>
<recordsetTMP_COND_OK>
<xml xmlns:s='uuid:BDC6E3F0-6DA3-11d1-A2A3-00AA00C14882' xmlns:dt='uuid:C2F41010-65B3-11d1-A29F-00AA00C14882' xmlns:rs='urn:schemas-microsoft-com:rowset' xmlns:z='#RowsetSchema'>
<s:Schema id='RowsetSchema'>
<s:ElementType name='row' content='eltOnly'>
<s:AttributeType name='ID' rs:number='1'><s:datatype dt:type='int' dt:maxLength='4'/></s:AttributeType>
<s:AttributeType name='ORDINE' rs:number='2'><s:datatype dt:type='int' dt:maxLength='4'/></s:AttributeType>
<s:AttributeType name='ID_OBJ' rs:number='3'><s:datatype dt:type='int' dt:maxLength='4'/></s:AttributeType>
<s:AttributeType name='DESCRI' rs:number='4'><s:datatype dt:type='string' dt:maxLength='255'/></s:AttributeType>
<s:AttributeType name='CHI_KEY' rs:number='5'><s:datatype dt:type='string' dt:maxLength='255'/></s:AttributeType>
<s:AttributeType name='COSA_KEY' rs:number='6'><s:datatype dt:type='string' dt:maxLength='255'/></s:AttributeType>
<s:AttributeType name='DOVE_KEY' rs:number='7'><s:datatype dt:type='string' dt:maxLength='255'/></s:AttributeType>
<s:AttributeType name='ID_RES_COSA' rs:number='8'><s:datatype dt:type='int' dt:maxLength='4'/></s:AttributeType>
</s:ElementType>
</s:Schema>
<rs:data>
<z:row ID='1' ORDINE='1' ID_OBJ='1' DESCRI='' CHI_KEY='1' COSA_KEY='2' DOVE_KEY='1' ID_RES_COSA='2'/>
<z:row ID='2' ORDINE='2' ID_OBJ='1' DESCRI='' CHI_KEY='1' COSA_KEY='2' DOVE_KEY='2' ID_RES_COSA='2'/>
</rs:data>
</xml>
</recordsetTMP_COND_OK>
<recordsetTMP_OPE_OK>
<xml xmlns:s='uuid:BDC6E3F0-6DA3-11d1-A2A3-00AA00C14882' xmlns:dt='uuid:C2F41010-65B3-11d1-A29F-00AA00C14882' xmlns:rs='urn:schemas-microsoft-com:rowset' xmlns:z='#RowsetSchema'>
<s:Schema id='RowsetSchema'>
<s:ElementType name='row' content='eltOnly'>
<s:AttributeType name='ID_OPE' rs:number='1'><s:datatype dt:type='int' dt:maxLength='4'/></s:AttributeType>
<s:AttributeType name='ID1' rs:number='2'><s:datatype dt:type='int' dt:maxLength='4'/></s:AttributeType>
<s:AttributeType name='ID2' rs:number='3'><s:datatype dt:type='int' dt:maxLength='4'/></s:AttributeType>
</s:ElementType>
</s:Schema>
<rs:data>
<z:row ID_OPE='1' ID1='1' ID2='2'/>
</rs:data>
</xml>
</recordsetTMP_OPE_OK>
<recordsetTMP_TRIGGER>
<xml xmlns:s='uuid:BDC6E3F0-6DA3-11d1-A2A3-00AA00C14882' xmlns:dt='uuid:C2F41010-65B3-11d1-A29F-00AA00C14882' xmlns:rs='urn:schemas-microsoft-com:rowset' xmlns:z='#RowsetSchema'>
<s:Schema id='RowsetSchema'>
<s:ElementType name='row' content='eltOnly'>
<s:AttributeType name='ID' rs:number='1'><s:datatype dt:type='int' dt:maxLength='4'/></s:AttributeType>
<s:AttributeType name='ORDINE' rs:number='2'><s:datatype dt:type='int' dt:maxLength='4'/></s:AttributeType>
<s:AttributeType name='ID_OBJ' rs:number='3'><s:datatype dt:type='int' dt:maxLength='4'/></s:AttributeType>
<s:AttributeType name='DESCRI' rs:number='4'><s:datatype dt:type='string' dt:maxLength='255'/></s:AttributeType>
<s:AttributeType name='CHI_KEY' rs:number='5'><s:datatype dt:type='string' dt:maxLength='255'/></s:AttributeType>
<s:AttributeType name='COSA_KEY' rs:number='6'><s:datatype dt:type='string' dt:maxLength='255'/></s:AttributeType>
<s:AttributeType name='DOVE_KEY' rs:number='7'><s:datatype dt:type='string' dt:maxLength='255'/></s:AttributeType>
<s:AttributeType name='ID_RES_COSA' rs:number='8'><s:datatype dt:type='int' dt:maxLength='4'/></s:AttributeType>
</s:ElementType>
</s:Schema>
<rs:data>
<z:row ID='1' ORDINE='1' ID_OBJ='1' DESCRI='Hall light on' CHI_KEY='1' COSA_KEY='2' DOVE_KEY='1' ID_RES_COSA='2'/>
<z:row ID='2' ORDINE='2' ID_OBJ='1' DESCRI='' CHI_KEY='1' COSA_KEY='2' DOVE_KEY='2' ID_RES_COSA='2'/>
</rs:data>
</xml>
</recordsetTMP_TRIGGER>
<recordsetTMP_TRIGGERSTOP>
<xml xmlns:s='uuid:BDC6E3F0-6DA3-11d1-A2A3-00AA00C14882' xmlns:dt='uuid:C2F41010-65B3-11d1-A29F-00AA00C14882' xmlns:rs='urn:schemas-microsoft-com:rowset' xmlns:z='#RowsetSchema'>
<s:Schema id='RowsetSchema'>
<s:ElementType name='row' content='eltOnly'>
<s:AttributeType name='ID' rs:number='1'><s:datatype dt:type='int' dt:maxLength='4'/></s:AttributeType>
<s:AttributeType name='ORDINE' rs:number='2'><s:datatype dt:type='int' dt:maxLength='4'/></s:AttributeType>
<s:AttributeType name='ID_OBJ' rs:number='3'><s:datatype dt:type='int' dt:maxLength='4'/></s:AttributeType>
<s:AttributeType name='DESCRI' rs:number='4'><s:datatype dt:type='string' dt:maxLength='255'/></s:AttributeType>
<s:AttributeType name='CHI_KEY' rs:number='5'><s:datatype dt:type='string' dt:maxLength='255'/></s:AttributeType>
<s:AttributeType name='COSA_KEY' rs:number='6'><s:datatype dt:type='string' dt:maxLength='255'/></s:AttributeType>
<s:AttributeType name='DOVE_KEY' rs:number='7'><s:datatype dt:type='string' dt:maxLength='255'/></s:AttributeType>
<s:AttributeType name='ID_RES_COSA' rs:number='8'><s:datatype dt:type='int' dt:maxLength='4'/></s:AttributeType>
</s:ElementType>
</s:Schema>
<rs:data>
<z:row ID='1' ORDINE='1' ID_OBJ='1' DESCRI='' CHI_KEY='1' COSA_KEY='1' DOVE_KEY='1' ID_RES_COSA='1'/>
</rs:data>
</xml>
</recordsetTMP_TRIGGERSTOP>
<recordsetTMP_STEP_ACT>
<xml xmlns:s='uuid:BDC6E3F0-6DA3-11d1-A2A3-00AA00C14882' xmlns:dt='uuid:C2F41010-65B3-11d1-A29F-00AA00C14882' xmlns:rs='urn:schemas-microsoft-com:rowset' xmlns:z='#RowsetSchema'>
<s:Schema id='RowsetSchema'>
<s:ElementType name='row' content='eltOnly'>
<s:AttributeType name='ID' rs:number='1'><s:datatype dt:type='int' dt:maxLength='4'/></s:AttributeType>
<s:AttributeType name='ORDINE' rs:number='2'><s:datatype dt:type='int' dt:maxLength='4'/></s:AttributeType>
<s:AttributeType name='ID_OBJ' rs:number='3'><s:datatype dt:type='int' dt:maxLength='4'/></s:AttributeType>
<s:AttributeType name='DESCRI' rs:number='4'><s:datatype dt:type='string' dt:maxLength='255'/></s:AttributeType>
<s:AttributeType name='CHI_KEY' rs:number='5'><s:datatype dt:type='string' dt:maxLength='255'/></s:AttributeType>
<s:AttributeType name='COSA_KEY' rs:number='6'><s:datatype dt:type='string' dt:maxLength='255'/></s:AttributeType>
<s:AttributeType name='DOVE_KEY' rs:number='7'><s:datatype dt:type='string' dt:maxLength='255'/></s:AttributeType>
<s:AttributeType name='ID_RES_COSA' rs:number='8'><s:datatype dt:type='int' dt:maxLength='4'/></s:AttributeType>
</s:ElementType>
</s:Schema>
<rs:data>
<z:row ID='1' ORDINE='1' ID_OBJ='1' DESCRI='' CHI_KEY='1' COSA_KEY='1' DOVE_KEY='1' ID_RES_COSA='1'/>
<z:row ID='2' ORDINE='2' ID_OBJ='1' DESCRI='Porch off' CHI_KEY='1' COSA_KEY='1' DOVE_KEY='2' ID_RES_COSA='1'/>
<z:row ID='3' ORDINE='3' ID_OBJ='1' DESCRI='' CHI_KEY='1' COSA_KEY='1' DOVE_KEY='3' ID_RES_COSA='1'/>
</rs:data>
</xml>
</recordsetTMP_STEP_ACT>
</project>
</root>
